import QtQuick
import Tolvex.Core.Theme

/// A task's status label on the colours of its group: finished, active or ended without file;
/// assistive technology reads the label.
Rectangle {
    id: root

    required property string label
    /// "finished", "active" or "endedWithoutFile".
    required property string group

    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: 12
    color: group === "finished" ? AppTheme.primaryContainer
         : group === "active" ? AppTheme.tertiaryContainer : AppTheme.errorContainer

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: root.label
        maximumLineCount: 1
        font.family: AppTheme.labelSmall.family
        font.pixelSize: AppTheme.labelSmall.pixelSize
        font.weight: Font.DemiBold
        color: root.group === "finished" ? AppTheme.primary
             : root.group === "active" ? AppTheme.tertiary : AppTheme.error
    }
}
