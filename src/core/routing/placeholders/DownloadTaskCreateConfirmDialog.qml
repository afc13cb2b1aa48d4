import Tolvex.Core.Localization

Placeholder {
    title: S.downloadCreateTask
    dialog: true
}
