import Tolvex.Core.Localization

Placeholder {
    title: S.settingsPreferences
    dialog: true
}
