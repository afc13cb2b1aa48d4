import Tolvex.Core.Localization

Placeholder {
    title: S.liveTimer
    dialog: true
}
