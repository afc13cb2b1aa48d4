import QtQuick
import Tolvex.Core.Widgets
import Tolvex.Core.Theme

/// A number in a coloured card that rolls up (value grew) or down (value shrank) when it
/// changes, with a caption under it. Disabled, the card shows "--".
Column {
    id: root

    property int value: 0
    property string label: ""
    /// Minimum number of digits; shorter numbers get leading zeros.
    property int digits: 0

    readonly property string text: number.text
    readonly property bool increasing: number.increasing

    spacing: 4

    SlidingNumber {
        id: number
        value: root.value
        enabled: root.enabled
        digits: root.digits
        // The first value is shown as it is; only later changes roll.
        onRolled: previousText => {
            if (priv.ready)
                roll.startFrom(previousText);
        }
    }
    QtObject {
        id: priv
        property bool ready: false
    }
    Component.onCompleted: priv.ready = true

    Rectangle {
        id: card

        readonly property font valueFont: {
            const style = CustomStyleExtension.code(AppTheme.displaySmall);
            style.weight = Font.Bold;
            return style;
        }
        readonly property color textColor: root.enabled ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant

        implicitWidth: Math.max(incoming.implicitWidth, outgoing.visible ? outgoing.implicitWidth : 0) + 32
        implicitHeight: incoming.implicitHeight + 16
        radius: 12
        color: root.enabled ? AppTheme.primaryContainer : AppTheme.surfaceContainerHighest

        Text {
            id: outgoing
            objectName: "outgoing"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            visible: roll.running
            textFormat: Text.PlainText
            font: card.valueFont
            color: card.textColor
        }
        Text {
            id: incoming
            objectName: "incoming"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            text: number.text
            textFormat: Text.PlainText
            font: card.valueFont
            color: card.textColor
        }

        ParallelAnimation {
            id: roll

            // Half a line: where the new text comes from and the old one goes to.
            readonly property real shift: (number.increasing ? 1 : -1) * incoming.implicitHeight / 2

            function startFrom(previousText: string) {
                stop();
                outgoing.text = previousText;
                incomingSlide.from = 8 + shift;
                outgoingSlide.to = 8 - shift;
                incoming.y = incomingSlide.from;
                incoming.opacity = 0;
                start();
            }

            NumberAnimation { id: incomingSlide; target: incoming; property: "y"; to: 8; duration: 200 }
            NumberAnimation { target: incoming; property: "opacity"; from: 0; to: 1; duration: 200 }
            NumberAnimation { id: outgoingSlide; target: outgoing; property: "y"; from: 8; duration: 200 }
            NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: 200 }
        }
    }

    Text {
        anchors.horizontalCenter: card.horizontalCenter
        text: root.label
        textFormat: Text.PlainText
        font: AppTheme.labelSmall
        color: AppTheme.onPrimaryContainer
        opacity: 0.7
    }
}
