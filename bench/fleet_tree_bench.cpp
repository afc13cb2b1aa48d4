// The device tree's rows for 10,000 devices through the state holders (status filter, shadow map)
// into the tree's keyed list model, against the same rows built bare with one QHash look-up per
// device into a plain list. Two cases: a shadow refresh in which 5 % of the devices change status,
// position and report time, and a filter change from all to online. Goal: the holders and the
// model take at most 3 times the bare run.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "device_tree_model.h"
#include "features/devices/application/device_filters.h"

#include <benchmark/benchmark.h>

#include <QHash>

using namespace tolvex;
using namespace tolvex::devices;

namespace {

constexpr int kDeviceCount = 10000;
const QString kCustomer = QStringLiteral("C1");

DeviceInfos makeDevices()
{
    DeviceInfos devices;
    for (int i = 0; i < kDeviceCount; ++i) {
        hub::ApiDeviceInfoVo device;
        device.id = QString::number(860000000000000LL + i);
        device.deviceName = QStringLiteral("Truck 34 AB %1").arg(100 + i % 900);
        device.camCount = 1 + i % 4;
        devices.append(device);
    }
    return devices;
}

/// Each round moves one device in twenty: its status flips, its position and report time change.
DeviceShadows makeShadows(int round)
{
    DeviceShadows shadows;
    for (int i = 0; i < kDeviceCount; ++i) {
        const bool moved = (i + round) % 20 == 0;
        hub::ApiDeviceShadowVo shadow;
        shadow.deviceData = hub::ApiDeviceDataVo {};
        shadow.deviceData->deviceId = QString::number(860000000000000LL + i);
        shadow.deviceData->lat = 41.0 + i * 1e-5 + (moved ? round * 1e-4 : 0);
        shadow.deviceData->lon = 29.0 + i * 1e-5;
        shadow.expand = hub::ApiDeviceExpandVo {};
        shadow.expand->status = (i % 3 != 0) != (moved && round % 2 == 1);
        shadow.expand->reportTime
            = QStringLiteral("2025-01-01 00:00:%1").arg(moved ? round % 60 : 0, 2, 10, QLatin1Char('0'));
        shadows.append(shadow);
    }
    return shadows;
}

/// The holders the tree watches, from memory, feeding a tree model as the tree's list model does.
struct Watched
{
    Watched()
    {
        S::load(LocaleId {"en", std::nullopt, "US"});
        container.overrideWith(deviceInfosProvider,
            state::Family<state::StreamProvider<DeviceInfos>, QString>(
                [this](state::Ref &, state::Sink<DeviceInfos> sink, QString) -> state::Task<void> {
                    sink.add(devices);
                    co_return;
                }));
        container.overrideWith(deviceShadowsProvider,
            state::Family<state::AsyncProvider<DeviceShadows>, QString>(
                [this](state::Ref &, QString) -> state::Task<DeviceShadows> { co_return nextShadows; }));
        watches.push_back(container.listen(deviceInfosFilteredProvider(kCustomer), [this](const auto &value) {
            records = value;
            dirty = true;
        }));
        watches.push_back(
            container.listen(deviceShadowsFilteredMapProvider(kCustomer), [this](const auto &value) {
                shadows = value;
                dirty = true;
            }));
        settle();
    }
    void settle()
    {
        while (clock->pendingCount() > 0)
            clock->runNextTurn();
        if (dirty && records.hasValue()) {
            model.setDevices(deviceRows(kCustomer, records.value(), shadows, std::nullopt));
            dirty = false;
        }
    }

    DeviceInfos devices = makeDevices();
    DeviceShadows nextShadows = makeShadows(0);
    state::AsyncValue<DeviceInfos> records = state::AsyncValue<DeviceInfos>::loading();
    state::AsyncValue<DeviceShadowsMap> shadows = state::AsyncValue<DeviceShadowsMap>::loading();
    bool dirty = false;
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container {clock};
    std::vector<state::Subscription> watches;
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
        watched.nextShadows = makeShadows(++round);
        state.ResumeTiming();
        watched.container.invalidate(deviceShadowsProvider(kCustomer));
        watched.settle();
    }
}
BENCHMARK(BM_ShadowRefresh_HoldersToTree)->Unit(benchmark::kMillisecond);

void BM_ShadowRefresh_Bare(benchmark::State &state)
{
    const DeviceInfos devices = makeDevices();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const DeviceShadows shadows = makeShadows(++round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bareRows(devices, shadows, false).size());
    }
}
BENCHMARK(BM_ShadowRefresh_Bare)->Unit(benchmark::kMillisecond);

void BM_FilterAllToOnline_HoldersToTree(benchmark::State &state)
{
    Watched watched;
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
    const DeviceInfos devices = makeDevices();
    const DeviceShadows shadows = makeShadows(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(bareRows(devices, shadows, true).size());
}
BENCHMARK(BM_FilterAllToOnline_Bare)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
