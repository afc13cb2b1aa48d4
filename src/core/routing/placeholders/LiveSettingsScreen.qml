import Tolvex.Core.Localization

Placeholder {
    title: S.livePreferences
    dialog: true
}
