import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// A sign-in field: the label inside its outline, a leading symbol, the error text under it and,
/// for a field that hides its text, an eye button that shows or hides it. Enter reports the text.
Column {
    id: root

    required property string label
    required property int leadingCodePoint
    /// The text the field edits; edits come back through textEdited.
    property string text
    /// The field hides its text behind an eye button.
    property bool hiding: false
    /// With hiding: the text is shown instead of hidden.
    property bool textShown: false
    /// Shown under the field in the error colour; empty for none.
    property string errorText
    readonly property bool hasError: errorText.length > 0

    signal textEdited(string text)
    signal accepted(string text)
    signal eyeToggled()

    spacing: 4

    Rectangle {
        width: parent.width
        height: 56
        radius: 4
        color: "transparent"
        border.width: input.activeFocus ? 2 : 1
        border.color: root.hasError ? AppTheme.error : input.activeFocus ? AppTheme.primary : AppTheme.outline
        opacity: root.enabled ? 1 : 0.38

        SymbolIcon {
            id: leading

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            codePoint: root.leadingCodePoint
            size: 20
            color: AppTheme.onSurfaceVariant
        }
        Text {
            id: labelText

            anchors.left: leading.right
            anchors.leftMargin: 12
            anchors.right: eye.left
            y: 6
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.label
            color: root.hasError ? AppTheme.error : input.activeFocus ? AppTheme.primary : AppTheme.onSurfaceVariant
            font: AppTheme.bodySmall
        }
        TextInput {
            id: input

            anchors.left: labelText.left
            anchors.right: labelText.right
            anchors.top: labelText.bottom
            anchors.topMargin: 2
            clip: true
            text: root.text
            enabled: root.enabled
            echoMode: root.hiding && !root.textShown ? TextInput.Password : TextInput.Normal
            color: AppTheme.onSurface
            selectionColor: AppTheme.primary
            selectedTextColor: AppTheme.onPrimary
            font: AppTheme.bodyLarge
            onTextEdited: root.textEdited(text)
            onAccepted: root.accepted(text)
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onPressed: mouse => {
                input.forceActiveFocus();
                mouse.accepted = false;
            }
        }
        MouseArea {
            id: eye

            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: root.hiding ? 40 : 8
            height: 40
            visible: root.hiding
            enabled: root.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: root.eyeToggled()

            SymbolIcon {
                anchors.centerIn: parent
                codePoint: root.textShown ? 59637 : 59636
                size: 20
                color: AppTheme.onSurfaceVariant
            }
        }
    }
    Text {
        x: 16
        width: parent.width - 32
        visible: root.hasError
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.errorText
        color: AppTheme.error
        font: AppTheme.bodySmall
    }
}
