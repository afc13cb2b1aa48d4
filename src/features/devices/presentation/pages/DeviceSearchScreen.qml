import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.DeviceViews

/// The device search dialog: a field whose text is the query and the matching devices of the
/// selected customer; picking one (a click, or Down from the field and Enter on the current
/// result) selects it and closes the dialog. Its own popover scope, so
/// the rows' cards show above the dialog.
ModalScope {
    id: root

    implicitWidth: 680
    implicitHeight: 390
    clip: true
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: S.deviceSearch
    // Escape closes the dialog from the field and from the rows alike.
    Keys.onEscapePressed: (event) => {
        event.accepted = true;
        AppRouter.pop();
    }

    Rectangle {
        anchors.fill: parent
        radius: 28
        color: AppTheme.surface
    }
    DeviceQueryModel {
        id: query
    }
    DeviceListModel {
        id: results

        source: DeviceListModel.Query
    }
    ListCursor {
        id: cursor

        count: results.count
        onCurrentIndexChanged: {
            if (currentIndex >= 0)
                rows.positionViewAtIndex(currentIndex, ListView.Contain);
        }
        onActivated: index => {
            results.select(index);
            AppRouter.pop();
        }
    }
    TextField {
        id: field

        x: 16
        y: 16
        width: parent.width - 32
        focus: true
        placeholderText: S.deviceSearchByDeviceNameOrImei
        leftPadding: 40
        rightPadding: 36
        color: AppTheme.onSurface
        placeholderTextColor: AppTheme.onSurfaceVariant
        font: AppTheme.bodyLarge
        background: Rectangle {
            radius: 8
            color: AppTheme.surfaceContainerHighest
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? AppTheme.primary : AppTheme.outlineVariant
        }
        Accessible.name: S.deviceSearchByDeviceNameOrImei
        onTextChanged: query.query = text
        Keys.onDownPressed: event => {
            event.accepted = results.count > 0;
            if (event.accepted) {
                cursor.currentIndex = 0;
                rows.forceActiveFocus(Qt.TabFocusReason);
            }
        }
        Component.onCompleted: forceActiveFocus()

        SymbolIcon {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            codePoint: 0xE8B6
            size: 20
            color: AppTheme.onSurfaceVariant
        }
        ToolButton {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            padding: 0
            visible: field.text.length > 0
            Accessible.name: S.commonClose
            onClicked: field.clear()
            contentItem: SymbolIcon {
                codePoint: 0xE888
                size: 16
                color: AppTheme.onSurfaceVariant
            }
        }
    }
    Rectangle {
        id: divider

        y: field.y + field.height + 16
        width: parent.width
        height: 1
        color: AppTheme.outlineVariant
        opacity: 0.5
    }
    // One list for the whole dialog, the other states lying over it while it holds no rows: a
    // list made anew at each keystroke would take no press while it fades in.
    ListView {
        id: rows

        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: results.devices
        topMargin: 4
        bottomMargin: 4
        activeFocusOnTab: true
        keyNavigationEnabled: false
        // The keyboard's row is the cursor's: a current item of the view would take the focus.
        currentIndex: -1
        Accessible.role: Accessible.List
        Accessible.name: S.deviceSearch
        Keys.onPressed: event => event.accepted = cursor.press(event.key, event.modifiers)
        ScrollBar.vertical: ScrollBar {}

        delegate: DeviceItem {
            required property int index

            x: 8
            width: ListView.view.width - 16
            current: rows.activeFocus && index === cursor.currentIndex
            onTapped: {
                results.select(index);
                AppRouter.pop();
            }
            onAvatarPressed: results.select(index)
        }
    }
    FadeBox {
        anchors.fill: rows
        sourceComponent: results.loading ? loadingView : results.errorText.length > 0 ? failure
            : query.query.length === 0 ? startTyping : results.count === 0 ? noMatch : null
    }
    Component {
        id: loadingView

        LoadingView {
            icon: 0xE8B6
        }
    }
    Component {
        id: failure

        Item {
            PlainText {
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: results.errorText
                color: AppTheme.error
            }
        }
    }
    Component {
        id: startTyping

        Item {
            EmptyView {
                anchors.centerIn: parent
                icon: 0xE8B6
                title: S.deviceStartTypingToSearch
            }
        }
    }
    Component {
        id: noMatch

        Item {
            EmptyView {
                anchors.centerIn: parent
                icon: 0xE8B6
                title: S.deviceNoMatchingDevicesFound
            }
        }
    }
}
