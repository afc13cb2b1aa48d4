import QtQuick
import Tolvex.Features.Settings

/// The language page of the settings dialog: the language choice in a scrollable column.
Flickable {
    id: root

    contentHeight: content.height + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    LocaleSettingsContent {
        id: content

        x: 40
        y: 32
        width: root.width - 80
    }
}
