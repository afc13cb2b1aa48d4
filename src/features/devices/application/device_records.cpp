/*
 * Fetches a customer's device list and shadows, and a device's expand information, from the hub
 * API, and answers look-ups from what was fetched. The device list is a stream that can emit
 * twice, first a page and then the whole; the other fetches give one value. Look-ups and the
 * shadow map await the customer-wide provider instead of sending requests of their own, so they
 * follow its refreshes and failures. A refused answer is thrown as an exception with a text for
 * the user, except for the first page.
 */
#include "features/devices/application/device_records.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "features/initialization/iot_hub_provider.h"

#include <chrono>

namespace tolvex::devices {

namespace {

using namespace std::chrono_literals;

constexpr qint64 kFirstPageSize = 50;
// Counted from an answer's arrival, not from its request: if the next answer takes 2 s, it arrives
// 32 s after the last.
constexpr auto kShadowRefresh = 30s;

state::Task<void> deviceInfos(state::Ref &ref, state::Sink<DeviceInfos> sink, QString customerId)
{
    const auto api = ref.read(initialization::iotHubProvider);
    // A refresh keeps showing the whole list until the new one comes: going back to the first
    // page and forth again would make the list jump.
    if (ref.loadReason() != state::LoadReason::Refresh) {
        // Requests and providers are named: a temporary that lives across an await is destroyed
        // twice by GCC 12.
        const hub::ApiDevicePageQuery pageQuery{
            .pageSize = kFirstPageSize, .pageIndex = 0, .customerId = customerId, .subsumption = false};
        // The full list is requested only after this answer, which fixes the order of the two
        // emissions: a late page can't replace the full list.
        const auto page = co_await api->v2OpenapiDevicePagePost(pageQuery);
        // A refused page is no failure: the full list follows either way.
        if (page.succeeded() && page.body->data) {
            const DeviceInfos records = page.body->data->records.value_or(DeviceInfos());
            // An empty page, emitted early, would look like a customer without devices while the
            // full list is still on its way.
            if (!records.isEmpty())
                sink.add(records);
        }
    }
    const hub::ApiDeviceListQuery listQuery{.customerId = customerId, .subsumption = false};
    const auto list = co_await api->v2OpenapiDeviceListPost(listQuery);
    if (!list.succeeded())
        throw PlainException::orKey(list.error, MessageKey::deviceFailedToFetchAll);
    // Emitted even when empty, since this is the complete answer. It replaces the first page
    // rather than adding to it.
    sink.add(list.body->data.value_or(DeviceInfos()));
}

state::Task<hub::ApiDeviceInfoVo> deviceInfoByImei(state::Ref &ref, CustomerDeviceKey key)
{
    // The provider and the awaitable are named for the reason given in deviceInfos.
    const auto source = deviceInfosProvider(key.customerId);
    auto sourceWait = ref.future(source);
    const DeviceInfos devices = co_await sourceWait;
    for (const hub::ApiDeviceInfoVo &device : devices) {
        // A record without an id equals no key and is passed over. Where an IMEI repeats, the
        // first record wins, whereas infosById keeps the last.
        if (device.id == key.imei)
            co_return device;
    }
    throw state::ProgrammingError("no device " + key.imei.toStdString() + " among the devices of customer "
                                  + key.customerId.toStdString());
}

state::Task<DeviceShadows> deviceShadows(state::Ref &ref, QString customerId)
{
    const auto api = ref.read(initialization::iotHubProvider);
    const hub::ApiDeviceShadowCustomerQuery query{.customerId = customerId};
    const auto answer = co_await api->v2OpenapiDeviceShadowCustomerPost(query);
    if (!answer.succeeded())
        throw PlainException::orKey(answer.error, MessageKey::deviceFailedToFetchShadows);
    // Has to stay below the check: a refused answer throws first, so it is neither kept alive nor
    // given a timer.
    ref.keepAlive();
    // The timer belongs to this computation: a recomputation or the discard cancels it.
    ref.schedule(kShadowRefresh, [&ref] { ref.invalidateSelf(); });
    co_return answer.body->data.value_or(DeviceShadows());
}

state::Task<std::optional<hub::ApiDeviceShadowVo>> deviceShadowByImei(state::Ref &ref, CustomerDeviceKey key)
{
    const auto source = deviceShadowsProvider(key.customerId);
    auto sourceWait = ref.future(source);
    const DeviceShadows shadows = co_await sourceWait;
    // Stands before the search, so a result of none is kept as well.
    ref.keepAlive();
    for (const hub::ApiDeviceShadowVo &shadow : shadows) {
        // Stops at the first match, while shadowsByImei keeps the last: for an IMEI with two
        // shadows, this look-up and the map give different ones.
        if (shadowImei(shadow) == key.imei)
            co_return shadow;
    }
    co_return std::nullopt;
}

state::Task<DeviceShadowsMap> deviceShadowsMap(state::Ref &ref, QString customerId)
{
    const auto source = deviceShadowsProvider(customerId);
    auto sourceWait = ref.future(source);
    const DeviceShadows shadows = co_await sourceWait;
    co_return shadowsByImei(shadows);
}

state::Task<std::optional<hub::ApiDeviceExpandConfigVo>> deviceExpandInfo(state::Ref &ref, QString imei)
{
    const auto api = ref.read(initialization::iotHubProvider);
    const hub::ApiDeviceExpandConfigQuery query{.deviceId = imei};
    const auto answer = co_await api->v2OpenapiDeviceExpandInfoPost(query);
    // The service's own error text is not used here, unlike in the fetches above; the message
    // always comes from the catalogue.
    if (!answer.succeeded())
        throw PlainException(CatalogueText(MessageKey::deviceFailedToFetchChannels));
    ref.keepAlive();
    // Missing data is a valid result, passed on as none, and not a failure.
    co_return answer.body->data;
}

} // namespace

const std::optional<QString> &shadowImei(const hub::ApiDeviceShadowVo &shadow)
{
    // Static because the function returns a reference, which must outlive the call. In the other
    // case the reference points into the shadow, so the caller has to keep that shadow while using
    // it.
    static const std::optional<QString> none;
    return shadow.deviceData ? shadow.deviceData->deviceId : none;
}

DeviceShadowsMap shadowsByImei(const DeviceShadows &shadows)
{
    return DeviceShadowsMap::fromList(shadows, shadowImei);
}

const state::Family<state::StreamProvider<DeviceInfos>, QString> deviceInfosProvider(deviceInfos);
const state::Family<state::AsyncProvider<hub::ApiDeviceInfoVo>, CustomerDeviceKey> deviceInfoByImeiProvider(
    deviceInfoByImei);
const state::Family<state::AsyncProvider<DeviceShadows>, QString> deviceShadowsProvider(deviceShadows);
const state::Family<state::AsyncProvider<std::optional<hub::ApiDeviceShadowVo>>, CustomerDeviceKey>
    deviceShadowByImeiProvider(deviceShadowByImei);
const state::Family<state::AsyncProvider<DeviceShadowsMap>, QString> deviceShadowsMapProvider(deviceShadowsMap);
const state::Family<state::AsyncProvider<std::optional<hub::ApiDeviceExpandConfigVo>>, QString>
    deviceExpandInfoProvider(deviceExpandInfo);

} // namespace tolvex::devices
