/*
 * Derives the filtered views of a customer's devices and shadows from the status filter and the
 * search text. Records that pass are held as places in the shared device list; the plain lists,
 * the counts and the look-ups by IMEI are built on top of those. Shadows are indexed by IMEI once,
 * and the filtered map is cut from that index. Most steps go through mapAsync, so loading and
 * errors travel along with the values, while the filtered device list settles those states itself.
 */
#include "features/devices/application/device_filters.h"

#include "core/state/container.h"
#include "features/devices/application/async_derive.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace tolvex::devices {

namespace {

using state::AsyncValue;
using state::Ref;

AsyncValue<DeviceShadows> shadowsFiltered(Ref &ref, QString customerId)
{
    const DeviceStatus filter = ref.watch(deviceStatusFilterProvider);
    const AsyncValue<DeviceShadows> shadows = watchSettled(ref, deviceShadowsProvider(customerId));
    if (filter == DeviceStatus::all)
        return shadows;
    // The filter is tested inside the mapping so that even the empty result for inactivated
    // carries the loading and error state of the shadows.
    return mapAsync(shadows, [filter](const DeviceShadows &all) {
        DeviceShadows kept;
        if (filter == DeviceStatus::inactivated)
            return kept;
        // Counted first: the kept shadows are large, and growing the list would move them again.
        const auto passes = [filter](const hub::ApiDeviceShadowVo &shadow) { return statusOf(shadow) == filter; };
        kept.reserve(std::count_if(all.cbegin(), all.cend(), passes));
        std::copy_if(all.cbegin(), all.cend(), std::back_inserter(kept), passes);
        return kept;
    });
}

/// All the customer's shadows by IMEI, made again only when the shadows change: each filter
/// change takes its map from this one instead of hashing the IMEIs again.
AsyncValue<DeviceShadowsMap> shadowsIndexed(Ref &ref, QString customerId)
{
    return mapAsync(watchSettled(ref, deviceShadowsProvider(customerId)), shadowsByImei);
}

// Stands before shadowsFilteredMap, which names it; the header does not declare it, unlike the
// providers at the end.
const state::Family<state::Provider<AsyncValue<DeviceShadowsMap>>, QString> shadowsIndexedProvider(shadowsIndexed);

AsyncValue<DeviceShadowsMap> shadowsFilteredMap(Ref &ref, QString customerId)
{
    // Made from all shadows rather than from the filtered list: the map then shares the shadows
    // themselves, and the list is only made for those who watch it.
    const DeviceStatus filter = ref.watch(deviceStatusFilterProvider);
    return mapAsync(ref.watch(shadowsIndexedProvider(customerId)), [filter](const DeviceShadowsMap &all) {
        if (filter == DeviceStatus::all)
            return all;
        // For inactivated nothing passes, which gives an empty map to match the empty list of
        // shadowsFiltered.
        const auto passes = [filter](const hub::ApiDeviceShadowVo &shadow) {
            return filter != DeviceStatus::inactivated && statusOf(shadow) == filter;
        };
        // Where an IMEI repeats, the value kept under it is the last of its shadows that pass,
        // which the map of all shadows does not hold.
        if (all.repeatsImei())
            return DeviceShadowsMap::fromList(all.sourceList(), shadowImei, passes);
        // Without repeats each IMEI has a single shadow, so testing the map's own values is
        // enough. With repeats it would not be: an online shadow followed by an offline one leaves
        // just the offline one in the map, and the online filter would lose the device.
        return all.where(passes);
    });
}

AsyncValue<std::optional<hub::ApiDeviceShadowVo>> shadowFilteredByImei(Ref &ref, CustomerDeviceKey key)
{
    // The key can be captured by reference because mapAsync calls the function before it returns.
    // An IMEI that the filter leaves out gives data holding none, not an error.
    return mapAsync(ref.watch(deviceShadowsFilteredMapProvider(key.customerId)),
                    [&key](const DeviceShadowsMap &map) -> std::optional<hub::ApiDeviceShadowVo> {
                        const auto *shadow = map.find(key.imei);
                        return shadow ? std::optional(*shadow) : std::nullopt;
                    });
}

/// The IMEIs of the shadows that both report an IMEI and carry a `status`: the devices that are
/// not inactivated. One pass over the shadows, so the devices are then tested by hash.
QSet<QString> activatedImeis(const DeviceShadows &shadows)
{
    QSet<QString> imeis;
    imeis.reserve(shadows.size());
    for (const hub::ApiDeviceShadowVo &shadow : shadows) {
        // A shadow without a reported status does not count, so its device still reads as
        // inactivated.
        if (shadow.expand && shadow.expand->status && shadowImei(shadow))
            imeis.insert(*shadowImei(shadow));
    }
    return imeis;
}

// Keeps the places of the passing devices in ascending order, and so in list order: if the first
// and third of three devices pass, the places are 0 and 2. The records themselves stay in the
// shared list.
template<class Keep>
FilteredDeviceInfos devicesWhere(const DeviceInfos &devices, Keep keep)
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (keep(devices[i]))
            places.append(i);
    }
    return FilteredDeviceInfos::of(devices, std::move(places));
}

AsyncValue<FilteredDeviceInfos> infosFilteredShared(Ref &ref, QString customerId)
{
    using Value = AsyncValue<FilteredDeviceInfos>;
    const AsyncValue<DeviceInfos> devices = watchSettled(ref, deviceInfosProvider(customerId));
    const DeviceStatus filter = ref.watch(deviceStatusFilterProvider);
    // Handled first, as the unfiltered list passes on the source's loading and error states with
    // any earlier records. No shadows are watched on this path, so their periodic fetch does not
    // compute the list again.
    if (filter == DeviceStatus::all)
        return mapAsync(devices, FilteredDeviceInfos::whole);
    // The refresh of a settled list does not end here, since watchSettled reads it as data. A
    // first load, a reload for a changed input or a refresh after a failure does, and earlier
    // records are then dropped.
    if (devices.isLoading())
        return Value::loading();
    // Data or a failure is left at this point. A failure becomes an empty list even if it still
    // carries earlier records, and the result is plain data without the error.
    const DeviceInfos list = devices.isData() ? devices.value() : DeviceInfos();
    if (filter == DeviceStatus::inactivated) {
        const auto shadows = settledOrRefreshing(watchSettled(ref, deviceShadowsProvider(customerId)));
        if (!shadows)
            return Value::data(FilteredDeviceInfos::whole(list));
        // With devices A, B and C, and shadows that report a status for A but none for B, the set
        // holds A alone and the result is B and C, at places 1 and 2.
        const QSet<QString> activated = activatedImeis(*shadows);
        return Value::data(devicesWhere(list, [&activated](const hub::ApiDeviceInfoVo &device) {
            // A device without an id cannot be matched to a shadow, so it counts as inactivated
            // and is left out of the online and offline results below.
            return !device.id || !activated.contains(*device.id);
        }));
    }
    // The filtered map holds exactly the IMEIs that some filtered shadow reports.
    const auto shadows = settledOrRefreshing(ref.watch(deviceShadowsFilteredMapProvider(customerId)));
    if (!shadows)
        return Value::data({});
    return Value::data(devicesWhere(list, [&shadows](const hub::ApiDeviceInfoVo &device) {
        return device.id && shadows->contains(*device.id);
    }));
}

AsyncValue<DeviceInfos> asList(const AsyncValue<FilteredDeviceInfos> &devices)
{
    return mapAsync(devices, &FilteredDeviceInfos::toList);
}

AsyncValue<DeviceInfos> infosFiltered(Ref &ref, QString customerId)
{
    return asList(ref.watch(deviceInfosFilteredSharedProvider(customerId)));
}

AsyncValue<qsizetype> infosFilteredCount(Ref &ref, QString customerId)
{
    // Reads the number of places, so a view that needs just the count does not cause the list to
    // be made.
    return mapAsync(ref.watch(deviceInfosFilteredSharedProvider(customerId)), &FilteredDeviceInfos::size);
}

DeviceInfosMap infosById(const DeviceInfos &devices)
{
    // The return type is spelled out to hand over a reference; a deduced one would copy each id.
    return DeviceInfosMap::fromList(
        devices, [](const hub::ApiDeviceInfoVo &device) -> const std::optional<QString> & { return device.id; });
}

AsyncValue<DeviceInfosMap> infosFilteredMap(Ref &ref, QString customerId)
{
    return mapAsync(ref.watch(deviceInfosFilteredProvider(customerId)), infosById);
}

AsyncValue<hub::ApiDeviceInfoVo> infoFilteredByImei(Ref &ref, CustomerDeviceKey key)
{
    using Value = AsyncValue<hub::ApiDeviceInfoVo>;
    const AsyncValue<DeviceInfosMap> map = ref.watch(deviceInfosFilteredMapProvider(key.customerId));
    // Loading is reported bare, without the device's earlier record, even where the map still has
    // one.
    if (map.isLoading())
        return Value::loading();
    const hub::ApiDeviceInfoVo *device = map.hasValue() ? map.value().find(key.imei) : nullptr;
    // A failure after data keeps the device's earlier record, as the list keeps its earlier rows.
    if (map.isError())
        return device ? Value::data(*device).toFailure(map.error()) : Value::failure(map.error());
    if (device)
        return Value::data(*device);
    // Returned as a failed value rather than thrown, so watchers meet it as an ordinary error
    // state.
    return Value::failure(std::make_exception_ptr(
        state::ProgrammingError("device " + key.imei.toStdString() + " is not among the filtered devices")));
}

AsyncValue<FilteredDeviceInfos> infosFilteredByQueryShared(Ref &ref, QString customerId)
{
    // Lowered once here and then compared with each lowered name and id: "Cam" becomes "cam" and
    // matches "Front CAMERA". Spaces are not trimmed, so a typed blank is part of the search.
    const QString query = ref.watch(deviceQueryProvider).toLower();
    return mapAsync(watchSettled(ref, deviceInfosProvider(customerId)), [&query](const DeviceInfos &devices) {
        // Every string contains the empty one, so without this test an empty search would match
        // each device that has a name or an id.
        if (query.isEmpty())
            return FilteredDeviceInfos();
        return devicesWhere(devices, [&query](const hub::ApiDeviceInfoVo &device) {
            return (device.deviceName && device.deviceName->toLower().contains(query))
                || (device.id && device.id->toLower().contains(query));
        });
    });
}

AsyncValue<DeviceInfos> infosFilteredByQuery(Ref &ref, QString customerId)
{
    return asList(ref.watch(deviceInfosFilteredByQuerySharedProvider(customerId)));
}

AsyncValue<qsizetype> infosFilteredByQueryCount(Ref &ref, QString customerId)
{
    return mapAsync(ref.watch(deviceInfosFilteredByQuerySharedProvider(customerId)), &FilteredDeviceInfos::size);
}

} // namespace

const state::Family<state::Provider<AsyncValue<DeviceShadows>>, QString> deviceShadowsFilteredProvider(shadowsFiltered);
const state::Family<state::Provider<AsyncValue<DeviceShadowsMap>>, QString> deviceShadowsFilteredMapProvider(
    shadowsFilteredMap);
const state::Family<state::Provider<AsyncValue<std::optional<hub::ApiDeviceShadowVo>>>, CustomerDeviceKey>
    deviceShadowFilteredByImeiProvider(shadowFilteredByImei);
const state::Family<state::Provider<AsyncValue<FilteredDeviceInfos>>, QString> deviceInfosFilteredSharedProvider(
    infosFilteredShared);
const state::Family<state::Provider<AsyncValue<DeviceInfos>>, QString> deviceInfosFilteredProvider(infosFiltered);
const state::Family<state::Provider<AsyncValue<qsizetype>>, QString> deviceInfosFilteredCountProvider(
    infosFilteredCount);
const state::Family<state::Provider<AsyncValue<DeviceInfosMap>>, QString> deviceInfosFilteredMapProvider(
    infosFilteredMap);
const state::Family<state::Provider<AsyncValue<hub::ApiDeviceInfoVo>>, CustomerDeviceKey>
    deviceInfoFilteredByImeiProvider(infoFilteredByImei);
const state::Family<state::Provider<AsyncValue<FilteredDeviceInfos>>, QString>
    deviceInfosFilteredByQuerySharedProvider(infosFilteredByQueryShared);
const state::Family<state::Provider<AsyncValue<DeviceInfos>>, QString> deviceInfosFilteredByQueryProvider(
    infosFilteredByQuery);
const state::Family<state::Provider<AsyncValue<qsizetype>>, QString> deviceInfosFilteredByQueryCountProvider(
    infosFilteredByQueryCount);

} // namespace tolvex::devices
