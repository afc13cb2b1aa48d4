import Tolvex.Core.Localization

Placeholder {
    title: S.replayUploadTasks
    dialog: true
}
