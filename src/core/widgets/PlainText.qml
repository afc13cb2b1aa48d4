import QtQuick
import Tolvex.Core.Theme

/// A text shown exactly as given: markup in it is never interpreted. Every text from outside
/// the application (service data, addresses, error bodies) goes through it. Assistive technology
/// reads it as a static text.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    color: AppTheme.onSurface
    font: AppTheme.bodyMedium
}
