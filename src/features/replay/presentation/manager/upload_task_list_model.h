#pragma once

#include "core/state/view_model.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "features/replay/presentation/manager/upload_task_table_model.h"

#include <QVariantMap>

namespace tolvex::replay {

/// The upload task list of the selected device on the replay day, as its dialog shows it: the
/// day line, the list's state (loading, error, empty or the table) and the failures of the
/// actions taken from it. Refresh keeps the table and its sort while fetching; another day or
/// device shows loading. The list is fetched when the dialog opens, on Refresh and after each
/// successful action, never on a timer.
class UploadTaskListModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// "loading", "error", "empty" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    /// "Error: " and the failure, in the error phase.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// The replay day as the date line shows it.
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    /// "Error: " and the text of the last failed action taken from the list (stop, removal or
    /// download start), until any of them succeeds or another day or selection shows.
    Q_PROPERTY(QString failureText READ failureText NOTIFY failureTextChanged)
    Q_PROPERTY(UploadTaskTableModel *tasks READ tasks CONSTANT)

public:
    explicit UploadTaskListModel(QObject *parent = nullptr);

    QString phase() const { return m_phase; }
    QString errorText() const;
    QString dayText() const { return m_dayText; }
    QString failureText() const;
    UploadTaskTableModel *tasks() { return &m_tasks; }

    /// Fetches the shown list again.
    Q_INVOKABLE void refresh();
    /// The task's JSON map (every key of the record), for the download confirmation.
    Q_INVOKABLE QVariantMap taskJson(const QString &taskId) const;
    /// Starts the task's download with the row's device and channel names; a refusal shows.
    Q_INVOKABLE void startDownload(const QString &taskId);
    /// Puts the task's file address on the clipboard as plain text.
    Q_INVOKABLE void copyLink(const QString &taskId) const;
    Q_INVOKABLE void stopTask(const QString &taskId);
    Q_INVOKABLE void removeTask(const QString &taskId);

signals:
    void changed();
    void failureTextChanged();

protected:
    void setUp() override;

private:
    /// A stop or a removal; a creation is taken from the replay screen, which shows its outcome.
    static bool isListAction(UploadAction action) { return action != UploadAction::create; }

    void follow();
    void showList(const state::AsyncValue<UploadTasks> &list);
    void setFailure(std::exception_ptr failure);
    void clearFailure();
    QString deviceName() const;

    UploadTaskTableModel m_tasks;
    QString m_imei;
    std::optional<qint64> m_channelId;
    QString m_customerId;
    QDate m_day;
    std::optional<UploadTaskListKey> m_key;
    state::Subscription m_list;
    state::Subscription m_channels;
    state::Subscription m_device;
    std::optional<QString> m_deviceName;
    QString m_phase = QStringLiteral("loading");
    // Failures are kept and worded when read, so that their texts follow a language switch.
    std::exception_ptr m_error;
    QString m_dayText;
    std::exception_ptr m_failureError;
};

} // namespace tolvex::replay
