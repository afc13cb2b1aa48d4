import Tolvex.Core.Localization

Placeholder {
    title: S.deviceSettings
    dialog: true
}
