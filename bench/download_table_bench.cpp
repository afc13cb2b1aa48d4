// One progress event of a running download, from the task source's record to the download
// table's dataChanged, with 500 and 5,000 tasks in the list (50 of them running), against a bare
// QAbstractListModel changing one row. Goals: at most 3 times the bare model, and within 1.5
// times from 500 to 5,000 tasks.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/downloader/presentation/download_task_table_view_model.h"
#include "support/download_task_samples.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace tolvex;
using namespace tolvex::downloader;

namespace {

constexpr int kRunning = 50;

void BM_DownloadTableProgress(benchmark::State &state)
{
    const int count = int(state.range(0));
    auto source = std::make_shared<testing::ListedTaskSource>();
    for (int i = 0; i < count; ++i) {
        const bool running = i < kRunning;
        source->records.append(testing::sampleDownloadTask(i, running ? DownloadStatus::Running : DownloadStatus::Complete,
                                                           running ? 0.01 : 1, QStringLiteral("Truck %1").arg(i),
                                                           1 + i % 4));
    }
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
        // Always a new value below 1 (the tasks start at 0.01), so that every event changes its row.
        record.progress = 0.02 + double(step % 9000) / 10000.0;
        source->write(record);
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
