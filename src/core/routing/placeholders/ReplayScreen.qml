import Tolvex.Core.Localization

Placeholder {
    title: S.featureReplay
}
