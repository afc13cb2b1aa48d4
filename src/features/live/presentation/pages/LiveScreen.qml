import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Routing
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Live

/// The live section: once the media-server nodes are there, a header with the selected
/// device's name and the preferences and layout buttons over the live grid.
FocusScope {
    id: root

    Accessible.role: Accessible.Pane
    Accessible.name: S.featureLive

    LiveScreenModel {
        id: screen
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surfaceContainerLow
    }

    LoadingView {
        anchors.centerIn: parent
        visible: screen.loading
        subtitle: S.liveFetchingMediaServerNodes
    }
    PlainText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        visible: !screen.loading && screen.errorText.length > 0
        text: S.of.commonErrorLabel(screen.errorText)
    }

    ModalScope {
        anchors.fill: parent
        visible: !screen.loading && screen.errorText.length === 0

        ScreenHeader {
            id: header

            width: parent.width
            title: screen.title
            leading: SymbolIcon {
                codePoint: 0xE63A
                size: 20
                filled: true
                color: AppTheme.onSurface
            }

            TonalButton {
                iconCodePoint: 0xE429
                text: S.livePreferences
                onClicked: AppRouter.push("/live-settings")
            }
            TonalButton {
                iconCodePoint: 0xE9B0
                text: S.liveLayout
                onClicked: AppRouter.push("/live-grid-layout-settings")
            }
        }
        Rectangle {
            id: divider
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: AppTheme.outlineVariant
        }
        Loader {
            anchors.top: divider.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            // The grid is built once the node lists are there, and kept while the section or
            // this page is not shown: its cells, layout and players stay as the operator left them.
            active: !screen.loading && screen.errorText.length === 0
            sourceComponent: LivePlayerGrid {}
        }
    }
}
