#pragma once

#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "tolvex/hub/records.h"

#include <QDate>
#include <QList>
#include <QObject>

#include <exception>
#include <variant>

namespace tolvex::replay {

using UploadTasks = QList<hub::ApiVideoHistoryFileVo>;

/// The key of one device's upload tasks of one calendar day. The day is a date, not a date-time,
/// so every caller that means the same day meets the same list.
struct UploadTaskListKey
{
    QDate day;
    QString imei;

    bool operator==(const UploadTaskListKey &) const = default;
};

inline std::size_t qHash(const UploadTaskListKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.imei);
}

/// The list query of a device's day: every task whose file starts between 00:00:00 and 23:59:59
/// of the date, in one page of 65535. The bounds are written from the date itself, so a day
/// whose midnight falls in a daylight-saving gap still has both.
hub::ApiVideoHistoryPageQuery uploadTaskQuery(const UploadTaskListKey &key);

/// The day's tasks of a device in the service's order; an answer without data or records is an
/// empty list, a refused or failed one the holder's error.
extern const state::Family<state::AsyncProvider<UploadTasks>, UploadTaskListKey> replayUploadTaskListProvider;

/// The kinds of upload action, each shown where the operator takes it: creation on the replay
/// screen, stop and removal in the task list.
enum class UploadAction { create, stop, remove };

/// Carries each upload action's end: a failure with its text ("Exception: Failed to stop upload
/// task: ...") or a success, so that a view clears a failure it shows once an action succeeds.
class ReplayUploadOutcomes : public QObject
{
    Q_OBJECT

signals:
    void actionFailed(tolvex::replay::UploadAction action, std::exception_ptr failure);
    void actionSucceeded(tolvex::replay::UploadAction action);
};

/// Creates, stops and deletes upload tasks and then has the affected lists fetched again. Its
/// value is loading while an action runs and data or the last failure after it. Each action's
/// end is also reported by itself through outcomes(), so that of two actions running at once a
/// later success cannot hide the other's failure.
class ReplayUploadScreenController : public state::Notifier<state::AsyncValue<std::monostate>>
{
public:
    state::AsyncValue<std::monostate> build(state::Ref &) override;

    /// Uploads the segment of channelId on imei from start to end (read as wall-clock times,
    /// formatted back unchanged) of fileSize megabytes; then the list of the start's day is fetched
    /// again. No size fails at once and sends nothing.
    void createUploadTask(qint64 channelId, QString imei, QDateTime start, QDateTime end,
                          std::optional<double> fileSize);
    /// Stops a task; then the lists of the task's day and of shownDay are fetched again.
    void stopUploadTask(QString imei, QDate taskDay, QString taskId, QDate shownDay);
    /// Deletes a task; then the lists of the task's day and of shownDay are fetched again.
    void deleteUploadTask(QString imei, QDate taskDay, QString taskId, QDate shownDay);

    ReplayUploadOutcomes *outcomes() { return &m_outcomes; }

private:
    state::Task<void> run(UploadAction action, state::Task<void> work, QList<UploadTaskListKey> refreshed);

    ReplayUploadOutcomes m_outcomes;
};

/// Discarded when nothing watches it.
extern const state::NotifierProvider<ReplayUploadScreenController> replayUploadScreenControllerProvider;

} // namespace tolvex::replay
