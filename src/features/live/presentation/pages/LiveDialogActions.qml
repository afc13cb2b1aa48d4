import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// The end of a live dialog: Cancel (outlined) and OK (filled), 8 apart at the end.
Row {
    id: root

    /// The OK button, which Return and Enter press in its dialog.
    readonly property Item confirmButton: ok

    signal cancelled()
    signal confirmed()

    spacing: 8
    layoutDirection: Qt.RightToLeft

    Button {
        id: ok
        text: S.commonOk
        Accessible.name: text
        onClicked: root.confirmed()
        contentItem: Text {
            text: ok.text
            textFormat: Text.PlainText
            font: AppTheme.labelLarge
            color: AppTheme.onPrimary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 80
            implicitHeight: 40
            radius: height / 2
            color: AppTheme.primary
            FocusRing {
                shown: ok.visualFocus
                outlineRadius: parent.radius
            }
        }
    }
    Button {
        id: cancel
        text: S.commonCancel
        Accessible.name: text
        onClicked: root.cancelled()
        contentItem: Text {
            text: cancel.text
            textFormat: Text.PlainText
            font: AppTheme.labelLarge
            color: AppTheme.primary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 80
            implicitHeight: 40
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: AppTheme.outline
            FocusRing {
                shown: cancel.visualFocus
                outlineRadius: parent.radius
            }
        }
    }
}
