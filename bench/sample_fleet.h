#pragma once

// The sample fleet of the fleet benchmarks: ten thousand devices of one customer and their
// shadows, served from memory by a container on a virtual clock as the service would serve them.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/devices/application/device_filters.h"

namespace tolvex::bench {

inline constexpr int kFleetSize = 10000;
inline const QString kFleetCustomer = QStringLiteral("C1");

inline QString sampleImei(int i)
{
    return QString::number(860000000000000LL + i);
}

inline devices::DeviceInfos sampleDevices()
{
    devices::DeviceInfos devices;
    devices.reserve(kFleetSize);
    for (int i = 0; i < kFleetSize; ++i) {
        hub::ApiDeviceInfoVo device;
        device.id = sampleImei(i);
        device.deviceName = QStringLiteral("Truck 34 AB %1").arg(100 + i % 900);
        device.deviceType = QStringLiteral("TVX-DC4");
        device.camCount = 1 + i % 4;
        devices.append(device);
    }
    return devices;
}

/// How the shadows of a round differ from a plain fleet in which a third is offline.
struct ShadowShape
{
    /// Every n-th device has no shadow (0: all have one).
    int missingEvery = 0;
    /// Every n-th shadow reports no status (0: all report one).
    int statusLessEvery = 0;
    /// Every n-th device, shifted by the round, moved: its status flips on odd rounds, its
    /// position and report time change (0: none moved).
    int movedEvery = 0;
    /// Every device's speed changes each round, so every shadow differs from the last round's.
    bool speedFollowsRound = false;
};

/// Shadows as a fresh answer decodes them: new lists each round, the same content except where
/// the shape moves devices.
inline devices::DeviceShadows sampleShadows(int round, ShadowShape shape = {})
{
    devices::DeviceShadows shadows;
    shadows.reserve(kFleetSize);
    for (int i = 0; i < kFleetSize; ++i) {
        if (shape.missingEvery > 0 && i % shape.missingEvery == 0)
            continue;
        const bool moved = shape.movedEvery > 0 && (i + round) % shape.movedEvery == 0;
        hub::ApiDeviceShadowVo shadow;
        shadow.deviceData = hub::ApiDeviceDataVo {};
        shadow.deviceData->deviceId = sampleImei(i);
        shadow.deviceData->lat = 41.0 + i * 1e-5 + (moved ? round * 1e-4 : 0);
        shadow.deviceData->lon = 29.0 + i * 1e-5;
        shadow.deviceData->speed = shape.speedFollowsRound ? double((i + round) % 90) : 0.0;
        shadow.expand = hub::ApiDeviceExpandVo {};
        if (shape.statusLessEvery == 0 || i % shape.statusLessEvery != 0)
            shadow.expand->status = (i % 3 != 0) != (moved && round % 2 == 1);
        shadow.expand->reportTime
            = QStringLiteral("2025-01-01 00:00:%1").arg(moved ? round % 60 : 0, 2, 10, QLatin1Char('0'));
        shadows.append(shadow);
    }
    return shadows;
}

/// A container whose device records and shadows come from memory; nextShadows is what the next
/// fetch of the shadows answers. settle() runs every turn due.
struct MemoryFleet
{
    explicit MemoryFleet(ShadowShape shape = {}) : nextShadows(sampleShadows(0, shape))
    {
        S::load(LocaleId {"en", std::nullopt, "US"});
        container.overrideWith(devices::deviceInfosProvider,
            state::Family<state::StreamProvider<devices::DeviceInfos>, QString>(
                [this](state::Ref &, state::Sink<devices::DeviceInfos> sink, QString) -> state::Task<void> {
                    sink.add(fleet);
                    co_return;
                }));
        container.overrideWith(devices::deviceShadowsProvider,
            state::Family<state::AsyncProvider<devices::DeviceShadows>, QString>(
                [this](state::Ref &, QString) -> state::Task<devices::DeviceShadows> { co_return nextShadows; }));
    }
    void settle()
    {
        while (clock->pendingCount() > 0)
            clock->runNextTurn();
    }

    devices::DeviceInfos fleet = sampleDevices();
    devices::DeviceShadows nextShadows;
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container {clock};
};

} // namespace tolvex::bench
