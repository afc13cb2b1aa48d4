import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Update

/// The forced-update check of the running build. Place it once, filling the window above the
/// routed screens: while the build is too old it covers them with a dialog that only
/// "Update Now" closes.
Item {
    id: root

    /// The update dialog is shown.
    readonly property bool updateRequired: controller.updateRequired

    ForceUpdateController {
        id: controller
    }

    Dialog {
        id: dialog

        parent: root
        anchors.centerIn: parent
        width: Math.min(400, root.width - 48)
        visible: controller.updateRequired
        modal: true
        closePolicy: Popup.NoAutoClose
        padding: 24
        // The title names the dialog for assistive technology; the column below shows it.
        title: S.updateRequiredTitle
        header: null

        background: Rectangle {
            color: AppTheme.surfaceContainerHigh
            radius: 28
        }

        // Title and message in one column: two wrapped texts in the dialog's header and content
        // each change height with the width the dialog gives them, which loops its height.
        contentItem: Column {
            spacing: 16

            Text {
                width: parent.width
                text: S.updateRequiredTitle
                font: AppTheme.headlineSmall
                color: AppTheme.onSurface
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: S.updateRequiredMessage
                font: AppTheme.bodyMedium
                color: AppTheme.onSurfaceVariant
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        footer: Item {
            implicitHeight: updateButton.implicitHeight + 24

            Button {
                id: updateButton

                objectName: "updateNowButton"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.top: parent.top
                flat: true
                text: S.updateNow
                font: AppTheme.labelLarge
                contentItem: Text {
                    text: updateButton.text
                    font: updateButton.font
                    color: AppTheme.primary
                }
                onClicked: controller.updateNow()
            }
        }
    }
}
