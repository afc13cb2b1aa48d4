// The status filter and device search of 10,000 devices and shadows through the state holders
// (a filter change, a search, a shadow refresh, each until every watched holder is up to date)
// against the same results computed bare, with one QHash by IMEI and plain loops. Goal: the
// holders take at most 1.5 times the bare run.
#include "sample_fleet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHash>
#include <QSet>

using namespace tolvex;
using namespace tolvex::devices;

namespace {

const bench::ShadowShape kShape {.missingEvery = 7, .statusLessEvery = 10, .speedFollowsRound = true};
const QString kCustomer = bench::kFleetCustomer;

/// The holders watched as the device tree, the dashboard map and the search screen watch them.
struct Watched : bench::MemoryFleet
{
    Watched() : MemoryFleet(kShape)
    {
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
    long heard = 0;
    std::vector<state::Subscription> watches;
};

/// The same results without the holders.
struct Bare
{
    DeviceInfos devices = bench::sampleDevices();
    DeviceShadows shadows = bench::sampleShadows(0, kShape);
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
        watched.nextShadows = bench::sampleShadows(++round, kShape);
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
        bare.shadows = bench::sampleShadows(++round, kShape);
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
