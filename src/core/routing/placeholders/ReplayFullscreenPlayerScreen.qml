import Tolvex.Core.Localization

Placeholder {
    title: S.commonFullscreen
}
