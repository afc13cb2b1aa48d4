import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// The window's own 32-point header bar: its whole width is the drag area that moves the window
/// (a double click maximizes or restores it), with the content centred: the application name
/// unless given. Where the application
/// draws the window frame (everywhere but macOS), the window buttons stand at the right end in
/// the desktop's usual order: minimize, maximize or restore, close.
Item {
    id: root

    /// The centred content.
    property Component content: applicationName
    readonly property bool maximized: Window.visibility === Window.Maximized

    implicitHeight: 32

    WindowCaption {
        id: caption
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: caption.startMove()
        onDoubleClicked: caption.toggleMaximized()
    }
    Component {
        id: applicationName

        Text {
            textFormat: Text.PlainText
            text: S.appName
            color: AppTheme.onSurface
            font: CustomStyleExtension.brand(AppTheme.titleSmall)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Loader {
        anchors.centerIn: parent
        sourceComponent: root.content
    }
    Row {
        anchors.right: parent.right
        height: parent.height
        visible: caption.drawsWindowFrame

        WindowButton {
            codePoint: 0xE15B
            text: S.commonMinimize
            onClicked: caption.minimize()
        }
        WindowButton {
            codePoint: root.maximized ? 0xE5D1 : 0xE5D0
            text: root.maximized ? S.commonRestoreWindow : S.commonMaximize
            onClicked: caption.toggleMaximized()
        }
        WindowButton {
            codePoint: 0xE5CD
            closes: true
            text: S.commonClose
            onClicked: caption.close()
        }
    }
}
