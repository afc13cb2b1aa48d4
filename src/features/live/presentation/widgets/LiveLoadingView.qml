import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Features.Live
import Tolvex.Core.Widgets

/// The waiting view of every live player view: the live icon over the loader with an optional
/// title (the loading view's own default without) and message, in the band between the insets.
/// Where that band is too small to read the whole view scaled down, a loader mark with the lines
/// beside it, as many as fit.
Item {
    id: root

    property var title: undefined
    property string message: ""
    /// Kept clear along the top and bottom edges, where a cell's chips sit.
    property real topInset: 0
    property real bottomInset: 0

    Item {
        id: band

        anchors.fill: parent
        anchors.topMargin: root.topInset
        anchors.bottomMargin: root.bottomInset
    }

    LoadingView {
        id: full

        readonly property real fit: Math.min(1, band.width / implicitWidth, band.height / implicitHeight)

        anchors.centerIn: band
        width: implicitWidth
        height: implicitHeight
        // Below this its lines are too small to read.
        visible: fit >= 0.6
        scale: fit
        icon: 0xE63A
        title: root.title
        subtitle: root.message
    }

    // Made only where the whole view does not fit: most cells never need it.
    Loader {
        anchors.centerIn: band
        active: !full.visible
        sourceComponent: Row {
            visible: band.height >= titleLine.implicitHeight
            spacing: 6

            LoadingIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: Math.min(10, band.height / 2)
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter

                PlainText {
                    id: titleLine
                    width: Math.min(implicitWidth, band.width - 32)
                    elide: Text.ElideRight
                    text: root.title === undefined ? S.commonLoading : root.title
                    font: AppTheme.labelSmall
                    color: AppTheme.onSurface
                }
                PlainText {
                    width: Math.min(implicitWidth, band.width - 32)
                    visible: root.message.length > 0 && band.height >= titleLine.implicitHeight + implicitHeight
                    elide: Text.ElideRight
                    text: root.message
                    font: AppTheme.labelSmall
                    color: AppTheme.onSurfaceVariant
                }
            }
        }
    }
}
