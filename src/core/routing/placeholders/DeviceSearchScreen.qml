import Tolvex.Core.Localization

Placeholder {
    title: S.deviceSearch
    dialog: true
}
