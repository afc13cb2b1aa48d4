import QtQuick
import QtQuick.Controls.Basic
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets

/// A sign-in field: the label inside its outline, a leading symbol, the error text under it and,
/// for a field that hides its text, an eye button that shows or hides it. Enter reports the text.
/// Assistive technology finds the input by its label, with the error as its description; the
/// error line shows at most three lines, since it may carry a whole error page from outside.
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
    /// The input takes the keyboard when its screen has it (the first field of a form).
    property bool initialFocus: false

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
            focus: root.initialFocus
            activeFocusOnTab: true
            // The hidden echo mode marks the field as a password for assistive technology; an
            // explicit Accessible.passwordEdit would make Qt 6.4 drop the field's name.
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            Accessible.description: root.errorText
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
        ToolButton {
            id: eye

            readonly property string toolTipText: root.textShown ? S.of.authHideFieldText(root.label)
                                                                 : S.of.authShowFieldText(root.label)

            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: root.hiding ? 40 : 8
            height: 40
            padding: 0
            visible: root.hiding
            enabled: root.enabled
            // A click leaves the keyboard in the field; Tab still reaches the button.
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: toolTipText
            Accessible.name: toolTipText
            onClicked: root.eyeToggled()

            background: Item {
                FocusRing {
                    shown: eye.visualFocus
                    outlineRadius: 20
                }
            }
            contentItem: SymbolIcon {
                codePoint: root.textShown ? 59637 : 59636
                size: 20
                color: AppTheme.onSurfaceVariant
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
    Text {
        x: 16
        width: parent.width - 32
        visible: root.hasError
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: root.errorText
        color: AppTheme.error
        font: AppTheme.bodySmall
    }
}
