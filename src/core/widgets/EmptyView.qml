import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Widgets
import Tolvex.Core.Theme

/// An empty state: an icon on a star badge shaped by the title, a title, an optional subtitle,
/// optional refresh and cancel buttons and an optional footer, centred in the space it is given.
Item {
    id: root

    enum Variant { Normal, Large }

    property int icon: 0xEB44
    /// The first line; when undefined, defaultTitle (and a 10-point badge).
    property var title: undefined
    /// The empty-list text of the current language.
    property string defaultTitle: S.commonNoItemsFound
    property string subtitle: ""
    property int cancelIcon: 0xE5CD
    property string cancelLabel: S.commonCancel
    /// Runs on the cancel button; the button is shown only with refreshAction set too.
    property var cancelAction: null
    property int refreshIcon: 0xE5D5
    property string refreshLabel: S.commonRefresh
    /// Runs on the refresh button; the button row is shown only when set.
    property var refreshAction: null
    /// Shown last, in the subtitle's text style.
    property string footer: ""
    property real size: 128
    property int variant: EmptyView.Normal
    property real leftPadding: 16
    property real rightPadding: 16
    property real topPadding: 32
    property real bottomPadding: 32

    /// Number of points of the badge.
    readonly property int badgePoints: EmptyViewBadge.points(title)

    implicitWidth: Math.max(size + 48, statusText.naturalWidth) + leftPadding + rightPadding
    implicitHeight: column.implicitHeight + topPadding + bottomPadding

    Column {
        id: column

        anchors.centerIn: parent
        width: root.width - root.leftPadding - root.rightPadding
        spacing: 0

        StarShape {
            objectName: "badge"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.size + 48
            height: root.size + 48
            color: AppTheme.primaryContainer
            points: root.badgePoints
            innerRadiusRatio: 0.8
            pointRounding: 0.7
            valleyRounding: 0.1
            squash: 0.5

            SymbolIcon {
                anchors.centerIn: parent
                codePoint: root.icon
                size: root.size
                color: AppTheme.onSurfaceVariant
            }
        }
        Item { width: 1; height: root.variant === EmptyView.Normal ? 8 : 16 }
        StatusText {
            id: statusText
            width: parent.width
            title: root.title === undefined ? root.defaultTitle : root.title
            subtitle: root.subtitle
            large: root.variant !== EmptyView.Normal
        }
        Item { width: 1; height: 16; visible: buttons.visible }
        Grid {
            id: buttons

            objectName: "buttons"
            readonly property bool fitsInRow: cancelButton.implicitWidth + refreshButton.implicitWidth + spacing <= column.width
            anchors.horizontalCenter: parent.horizontalCenter
            visible: typeof root.refreshAction === "function"
            columns: fitsInRow ? 2 : 1
            spacing: 8
            horizontalItemAlignment: Grid.AlignHCenter

            TonalButton {
                id: cancelButton
                objectName: "cancelButton"
                visible: typeof root.cancelAction === "function"
                iconCodePoint: root.cancelIcon
                text: root.cancelLabel
                // The actions are JavaScript function values the owner hands in.
                onClicked: root.cancelAction.call(null)
            }
            TonalButton {
                id: refreshButton
                objectName: "refreshButton"
                iconCodePoint: root.refreshIcon
                text: root.refreshLabel
                onClicked: root.refreshAction.call(null)
            }
        }
        Item { width: 1; height: 8; visible: footerText.visible }
        PlainText {
            id: footerText
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: root.footer.length > 0
            text: root.footer
            font: root.variant === EmptyView.Normal ? AppTheme.bodySmall : AppTheme.bodyLarge
            color: AppTheme.onSurfaceVariant
        }
    }
}
