import Tolvex.Core.Localization

Placeholder {
    title: S.liveLayout
    dialog: true
}
