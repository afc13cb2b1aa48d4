import Tolvex.Core.Localization

Placeholder {
    title: S.uploadCreateTask
    dialog: true
}
