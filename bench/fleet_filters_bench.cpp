// The status filter and device search of 10,000 devices and shadows through the state holders
// (a filter change, a search, a shadow refresh, each until every watched holder is up to date)
// against the same results computed bare, with one QHash by IMEI and plain loops. Goal: the
// holders take at most 1.5 times the bare run.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/devices/application/device_filters.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>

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
        device.deviceType = QStringLiteral("TVX-DC4");
        device.camCount = 1 + i % 4;
        devices.append(device);
    }
    return devices;
}

/// Shadows as a fresh answer decodes them: equal content in new lists each time; a device of
/// seven has none, a third are offline, a tenth report no status.
DeviceShadows makeShadows(int round)
{
    DeviceShadows shadows;
    for (int i = 0; i < kDeviceCount; ++i) {
        if (i % 7 == 0)
            continue;
        hub::ApiDeviceShadowVo shadow;
        shadow.deviceData = hub::ApiDeviceDataVo{};
        shadow.deviceData->deviceId = QString::number(860000000000000LL + i);
        shadow.deviceData->lat = 41.0 + i * 1e-5;
        shadow.deviceData->lon = 29.0 + i * 1e-5;
        shadow.deviceData->speed = double((i + round) % 90);
        shadow.expand = hub::ApiDeviceExpandVo{};
        if (i % 10 != 0)
            shadow.expand->status = i % 3 != 0;
        shadows.append(shadow);
    }
    return shadows;
}

/// A container whose device records and shadows come from memory, watched as the device tree,
/// the dashboard map and the search screen watch them.
struct Watched
{
    Watched()
    {
        S::load(LocaleId{"en", std::nullopt, "US"});
        container.overrideWith(deviceInfosProvider, state::Family<state::StreamProvider<DeviceInfos>, QString>(
                                                        [this](state::Ref &, state::Sink<DeviceInfos> sink, QString) -> state::Task<void> {
                                                            sink.add(devices);
                                                            co_return;
                                                        }));
        container.overrideWith(deviceShadowsProvider, state::Family<state::AsyncProvider<DeviceShadows>, QString>(
                                                          [this](state::Ref &, QString) -> state::Task<DeviceShadows> {
                                                              co_return nextShadows;
                                                          }));
        watch(deviceInfosFilteredProvider(kCustomer));
        watch(deviceInfosFilteredCountProvider(kCustomer));
        watch(deviceShadowsFilteredMapProvider(kCustomer));
        watch(deviceShadowsFilteredProvider(kCustomer));
        watch(deviceInfosFilteredByQueryProvider(kCustomer));
        watch(deviceInfosFilteredByQueryCountProvider(kCustomer));
        settle();
    }
    template<class P>
    void watch(const P &provider)
    {
        watches.push_back(container.listen(provider, [this](const typename P::Value &) { ++heard; }));
    }
    /// Runs every turn until nothing is due any more.
    void settle()
    {
        while (clock->pendingCount() > 0)
            clock->runNextTurn();
    }

    DeviceInfos devices = makeDevices();
    DeviceShadows nextShadows = makeShadows(0);
    long heard = 0;
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container{clock};
    std::vector<state::Subscription> watches;
};

/// The same results without the holders.
struct Bare
{
    DeviceInfos devices = makeDevices();
    DeviceShadows shadows = makeShadows(0);
    DeviceShadows filteredShadows;
    QHash<QString, hub::ApiDeviceShadowVo> filteredMap;
    DeviceInfos filteredDevices;
    DeviceInfos found;

    void filter(DeviceStatus status)
    {
        filteredShadows.clear();
        filteredMap.clear();
        filteredDevices.clear();
        if (status != DeviceStatus::inactivated) {
            for (const auto &shadow : shadows) {
                if (status == DeviceStatus::all || statusOf(shadow) == status)
                    filteredShadows.append(shadow);
            }
        }
        for (const auto &shadow : filteredShadows)
            filteredMap.insert(*shadow.deviceData->deviceId, shadow);
        for (const auto &device : devices) {
            if (status == DeviceStatus::all || filteredMap.contains(*device.id))
                filteredDevices.append(device);
        }
        benchmark::DoNotOptimize(filteredDevices.size());
    }
    void search(const QString &query)
    {
        found.clear();
        const QString lower = query.toLower();
        for (const auto &device : devices) {
            if (device.deviceName->toLower().contains(lower) || device.id->toLower().contains(lower))
                found.append(device);
        }
        benchmark::DoNotOptimize(found.size());
    }
};

void BM_FilterChange_Holders(benchmark::State &state)
{
    Watched watched;
    bool online = false;
    for (auto _ : state) {
        online = !online;
        watched.container.notifier(deviceStatusFilterProvider).set(online ? DeviceStatus::online : DeviceStatus::offline);
        watched.settle();
    }
}
BENCHMARK(BM_FilterChange_Holders)->Unit(benchmark::kMillisecond);

void BM_FilterChange_Bare(benchmark::State &state)
{
    Bare bare;
    bool online = false;
    for (auto _ : state) {
        online = !online;
        bare.filter(online ? DeviceStatus::online : DeviceStatus::offline);
    }
}
BENCHMARK(BM_FilterChange_Bare)->Unit(benchmark::kMillisecond);

void BM_Search_Holders(benchmark::State &state)
{
    Watched watched;
    bool twelve = false;
    for (auto _ : state) {
        twelve = !twelve;
        watched.container.notifier(deviceQueryProvider).set(twelve ? QStringLiteral("12") : QStringLiteral("ab 3"));
        watched.settle();
    }
}
BENCHMARK(BM_Search_Holders)->Unit(benchmark::kMillisecond);

void BM_Search_Bare(benchmark::State &state)
{
    Bare bare;
    bool twelve = false;
    for (auto _ : state) {
        twelve = !twelve;
        bare.search(twelve ? QStringLiteral("12") : QStringLiteral("ab 3"));
    }
}
BENCHMARK(BM_Search_Bare)->Unit(benchmark::kMillisecond);

// A refresh brings new shadow lists; the holders derive the online filter's results again.
void BM_ShadowRefresh_Holders(benchmark::State &state)
{
    Watched watched;
    watched.container.notifier(deviceStatusFilterProvider).set(DeviceStatus::online);
    watched.settle();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Making the answer is the service's and the decoder's part, the same for both runs.
        watched.nextShadows = makeShadows(++round);
        state.ResumeTiming();
        watched.container.invalidate(deviceShadowsProvider(kCustomer));
        watched.settle();
    }
}
BENCHMARK(BM_ShadowRefresh_Holders)->Unit(benchmark::kMillisecond);

void BM_ShadowRefresh_Bare(benchmark::State &state)
{
    Bare bare;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bare.shadows = makeShadows(++round);
        state.ResumeTiming();
        bare.filter(DeviceStatus::online);
    }
}
BENCHMARK(BM_ShadowRefresh_Bare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
