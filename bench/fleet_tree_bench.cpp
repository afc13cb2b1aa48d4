// The device tree's rows for 10,000 devices through the state holders (status filter, shadow map)
// into the tree's keyed list model, against the same rows built bare with one QHash look-up per
// device into a plain list. Two cases: a shadow refresh in which 5 % of the devices change status,
// position and report time, and a filter change from all to online. Goal: the holders and the
// model take at most 3 times the bare run.
#include "device_tree_model.h"
#include "sample_fleet.h"

#include <benchmark/benchmark.h>

#include <QHash>

using namespace tolvex;
using namespace tolvex::devices;

namespace {

const bench::ShadowShape kShape {.movedEvery = 20};

/// The holders the tree watches, feeding a tree model as the tree's list model does.
struct Watched : bench::MemoryFleet
{
    Watched() : MemoryFleet(kShape)
    {
        watches.push_back(container.listen(deviceInfosFilteredSharedProvider(bench::kFleetCustomer),
            [this](const auto &value) {
                records = value;
                dirty = true;
            }));
        watches.push_back(container.listen(deviceShadowsFilteredMapProvider(bench::kFleetCustomer),
            [this](const auto &value) {
                shadows = value;
                dirty = true;
            }));
        settle();
    }
    void settle()
    {
        MemoryFleet::settle();
        if (dirty && records.hasValue()) {
            model.setDevices(builder.build(bench::kFleetCustomer, records.value(), shadows, std::nullopt));
            dirty = false;
        }
    }

    state::AsyncValue<FilteredDeviceInfos> records = state::AsyncValue<FilteredDeviceInfos>::loading();
    state::AsyncValue<DeviceShadowsMap> shadows = state::AsyncValue<DeviceShadowsMap>::loading();
    bool dirty = false;
    std::vector<state::Subscription> watches;
    DeviceRowBuilder builder;
    DeviceRowListModel model;
};

/// The rows a bare program would build: the online test and a QHash look-up per device.
struct BareRow
{
    QString imei;
    QString name;
    bool online = false;
};

QList<BareRow> bareRows(const DeviceInfos &devices, const DeviceShadows &shadows, bool onlineOnly)
{
    QHash<QString, const hub::ApiDeviceShadowVo *> byImei;
    byImei.reserve(shadows.size());
    for (const auto &shadow : shadows)
        byImei.insert(*shadow.deviceData->deviceId, &shadow);
    QList<BareRow> rows;
    rows.reserve(devices.size());
    for (const auto &device : devices) {
        const auto *shadow = byImei.value(*device.id);
        const bool online = shadow && shadow->expand && shadow->expand->status.value_or(false);
        if (onlineOnly && !online)
            continue;
        rows.append(BareRow {*device.id, *device.deviceName, online});
    }
    return rows;
}

void BM_ShadowRefresh_HoldersToTree(benchmark::State &state)
{
    Watched watched;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        watched.nextShadows = bench::sampleShadows(++round, kShape);
        state.ResumeTiming();
        watched.container.invalidate(deviceShadowsProvider(bench::kFleetCustomer));
        watched.settle();
    }
}
BENCHMARK(BM_ShadowRefresh_HoldersToTree)->Unit(benchmark::kMillisecond);

void BM_ShadowRefresh_Bare(benchmark::State &state)
{
    const DeviceInfos devices = bench::sampleDevices();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const DeviceShadows shadows = bench::sampleShadows(++round, kShape);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bareRows(devices, shadows, false).size());
    }
}
BENCHMARK(BM_ShadowRefresh_Bare)->Unit(benchmark::kMillisecond);

void BM_FilterAllToOnline_HoldersToTree(benchmark::State &state)
{
    Watched watched;
    // The first change builds the online rows and the holders' elements; the rounds measured
    // are the changes an operator makes again and again.
    watched.container.notifier(deviceStatusFilterProvider).set(DeviceStatus::online);
    watched.settle();
    for (auto _ : state) {
        state.PauseTiming();
        watched.container.notifier(deviceStatusFilterProvider).set(DeviceStatus::all);
        watched.settle();
        state.ResumeTiming();
        watched.container.notifier(deviceStatusFilterProvider).set(DeviceStatus::online);
        watched.settle();
    }
}
BENCHMARK(BM_FilterAllToOnline_HoldersToTree)->Unit(benchmark::kMillisecond);

void BM_FilterAllToOnline_Bare(benchmark::State &state)
{
    const DeviceInfos devices = bench::sampleDevices();
    const DeviceShadows shadows = bench::sampleShadows(0, kShape);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRows(devices, shadows, true).size());
}
BENCHMARK(BM_FilterAllToOnline_Bare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
