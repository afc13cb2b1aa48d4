/*
 * Turns device shadows into map markers, separates the selected marker from the rest, and decides
 * how a marker's selection animation runs. The functions are pure: the current time is passed in,
 * so the same input gives the same result.
 */
#include "features/dashboard/domain/device_markers.h"

#include <QHash>

namespace tolvex::dashboard {

QList<DeviceMarker> deviceMarkers(const QList<hub::ApiDeviceShadowVo> &shadows)
{
    QList<DeviceMarker> markers;
    QHash<QString, qsizetype> indexOf;
    for (const hub::ApiDeviceShadowVo &shadow : shadows) {
        const auto position = devices::latLng(shadow);
        if (!position || !shadow.deviceData->deviceId)
            continue;
        DeviceMarker marker {*shadow.deviceData->deviceId, shadow.deviceData->deviceName.value_or(QString()),
            *position, devices::statusOf(shadow)};
        // The index keeps first-seen order while the newest data wins: IMEIs A, B, A give A, B,
        // with A taken from the third shadow.
        if (const auto found = indexOf.constFind(marker.imei); found != indexOf.cend()) {
            markers[*found] = std::move(marker);
        } else {
            indexOf.insert(marker.imei, markers.size());
            markers.append(std::move(marker));
        }
    }
    return markers;
}

DeviceMarkerGroups groupMarkers(const QList<DeviceMarker> &markers, const std::optional<QString> &selectedImei)
{
    DeviceMarkerGroups groups;
    for (const DeviceMarker &marker : markers) {
        if (selectedImei && marker.imei == *selectedImei)
            groups.selected = marker;
        else
            groups.clustered.append(marker);
    }
    return groups;
}

MarkerAnimation markerAnimation(const QString &imei, const devices::DeviceSelectedState &selection, qint64 nowMs)
{
    // A selection without a timestamp is not fresh; at 499 ms it still is, at 500 ms no longer.
    const bool fresh = selection.timestamp && nowMs - *selection.timestamp < kFreshSelectionMs;
    if (selection.imei && imei == *selection.imei)
        return fresh ? MarkerAnimation {0, 1} : MarkerAnimation {1, 1};
    // Reached only when the marker is not the selected one, so a device that is both current and
    // previous grows instead of shrinking.
    if (fresh && selection.previousImei && imei == *selection.previousImei)
        return {1, 0};
    return {0, 0};
}

} // namespace tolvex::dashboard
