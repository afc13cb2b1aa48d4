import Tolvex.Core.Localization

Placeholder {
    title: S.liveMosaic
    dialog: true
}
