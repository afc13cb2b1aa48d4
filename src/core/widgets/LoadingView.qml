import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme

/// A waiting state: a large star loader behind an icon, a title and an optional subtitle,
/// centred in the space it is given.
Item {
    id: root

    enum Variant { Normal, Large }

    /// Glyph over the loader, used when iconComponent is not set.
    property int icon: 0xEB44
    /// A view over the loader instead of the glyph (for example the application logo).
    property Component iconComponent: null
    /// The first line; when undefined, defaultTitle.
    property var title: undefined
    /// The loading text of the current language.
    property string defaultTitle: S.commonLoading
    property string subtitle: ""
    property real size: 128
    property int variant: LoadingView.Normal
    property real leftPadding: 16
    property real rightPadding: 16
    property real topPadding: 32
    property real bottomPadding: 32

    implicitWidth: Math.max(size + 48, statusText.naturalWidth) + leftPadding + rightPadding
    implicitHeight: column.implicitHeight + topPadding + bottomPadding

    Column {
        id: column

        anchors.centerIn: parent
        width: root.width - root.leftPadding - root.rightPadding
        spacing: root.variant === LoadingView.Normal ? 8 : 16

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.size + 48
            height: root.size + 48

            LoadingIcon {
                anchors.centerIn: parent
                size: 96
                color: AppTheme.primaryContainer
            }
            Loader {
                anchors.centerIn: parent
                sourceComponent: root.iconComponent ? root.iconComponent : glyph
            }
            Component {
                id: glyph
                SymbolIcon {
                    codePoint: root.icon
                    size: root.size
                    color: AppTheme.onSurfaceVariant
                }
            }
        }
        StatusText {
            id: statusText
            width: parent.width
            title: root.title === undefined ? root.defaultTitle : root.title
            subtitle: root.subtitle
            large: root.variant !== LoadingView.Normal
        }
    }
}
