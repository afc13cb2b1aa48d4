import Tolvex.Core.Localization

Placeholder {
    title: S.replayPreferences
    dialog: true
}
