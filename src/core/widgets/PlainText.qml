import QtQuick
import Tolvex.Core.Theme

/// A text shown exactly as given: markup in it is never interpreted. Every text from outside
/// the application (service data, addresses, error bodies) goes through it.
Text {
    textFormat: Text.PlainText
    color: AppTheme.onSurface
    font: AppTheme.bodyMedium
}
