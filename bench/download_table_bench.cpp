// One progress event of a running download, from the task source's record to the download
// table's dataChanged, with 500 and 5,000 tasks in the list (50 of them running), against a bare
// QAbstractListModel changing one row. Goals: at most 3 times the bare model, and within 1.5
// times from 500 to 5,000 tasks.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/downloader/domain/download_meta_data.h"
#include "features/downloader/presentation/download_task_table_view_model.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>

using namespace tolvex;
using namespace tolvex::downloader;

namespace {

constexpr int kRunning = 50;

class BenchSource final : public DownloadTaskSource
{
public:
    QList<TaskRecord> records;
    std::function<void(const TaskRecord &)> onRecord;
    state::Task<bool> startDownload(hub::ApiVideoHistoryFileVo, QString, QString) override { co_return true; }
    state::Task<bool> pauseDownload(DownloadTask) override { co_return true; }
    state::Task<bool> resumeDownload(DownloadTask) override { co_return true; }
    state::Task<bool> cancelDownload(QString) override { co_return true; }
    state::Task<bool> deleteTask(QString) override { co_return true; }
    state::Task<std::optional<QList<TaskRecord>>> getAllTasks() override
    {
        struct NextTurn
        {
            bool await_ready() const { return false; }
            void await_suspend(std::coroutine_handle<> h) { QTimer::singleShot(0, [h] { h.resume(); }); }
            void await_resume() const {}
        };
        co_await NextTurn{};
        co_return records;
    }
    QMetaObject::Connection subscribeRecords(QObject *, std::function<void(const TaskRecord &)> callback) override
    {
        onRecord = std::move(callback);
        return {};
    }
};

TaskRecord task(int i)
{
    TaskRecord record;
    record.task.taskId = QStringLiteral("T%1").arg(i);
    record.task.url = QUrl(QStringLiteral("http://127.0.0.1/files/T%1.mp4").arg(i));
    record.task.creationTime = QDateTime(QDate(2026, 3, 7), QTime(12, 0)).addSecs(-i);
    hub::ApiVideoHistoryFileVo file;
    file.deviceId = QString::number(862030000000000LL + i);
    file.channelId = 1 + i % 4;
    file.fileStartTime = QStringLiteral("2026-03-07 10:00:00");
    file.fileEndTime = QStringLiteral("2026-03-07 10:15:00");
    file.fileSize = 10 + i % 90;
    record.task.metaData = DownloadMetaData{file, QStringLiteral("Truck %1").arg(i), QStringLiteral("CH1")}.toJsonText();
    record.status = i < kRunning ? DownloadStatus::Running : DownloadStatus::Complete;
    record.progress = i < kRunning ? 0.01 : 1;
    return record;
}

void BM_DownloadTableProgress(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto source = std::make_shared<BenchSource>();
    for (int i = 0; i < count; ++i)
        source->records.append(task(i));
    state::Container container;
    container.overrideWithValue(downloadTaskSourceProvider, std::shared_ptr<DownloadTaskSource>(source));
    DownloadTaskTableViewModel view;
    view.attach(container);
    while (view.table()->rowCount() < count)
        QCoreApplication::processEvents();
    QList<TaskRecord> running = source->records.mid(0, kRunning);
    int changes = 0;
    QObject::connect(view.table(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    int step = 0;
    for (auto _ : state) {
        TaskRecord &record = running[step % kRunning];
        record.progress = std::min(0.99, record.progress + 0.001);
        source->onRecord(record);
        ++step;
    }
    if (changes != step)
        state.SkipWithError("not one change per event");
}

/// The bare model: one row's value replaced and reported.
class BareModel final : public QAbstractListModel
{
public:
    explicit BareModel(int count)
        : m_values(count, 0.0)
    {
    }
    int rowCount(const QModelIndex & = {}) const override { return int(m_values.size()); }
    QVariant data(const QModelIndex &index, int) const override { return m_values.at(index.row()); }
    void set(int row, double value)
    {
        m_values[row] = value;
        emit dataChanged(index(row), index(row), {Qt::UserRole + 1});
    }

private:
    QList<double> m_values;
};

void BM_BareModelProgress(benchmark::State &state)
{
    BareModel model(int(state.range(0)));
    int changes = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    int step = 0;
    for (auto _ : state) {
        model.set(step % kRunning, step * 0.001);
        ++step;
    }
    benchmark::DoNotOptimize(changes);
}

} // namespace

BENCHMARK(BM_DownloadTableProgress)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareModelProgress)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    S::load(LocaleId{"en", std::nullopt, "US"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
