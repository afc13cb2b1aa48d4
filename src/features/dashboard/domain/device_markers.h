#pragma once

#include "features/devices/domain/device_position.h"
#include "features/devices/domain/device_selected_state.h"
#include "features/devices/domain/device_status.h"

#include <tolvex/hub/customer_device_records.h>

#include <QList>
#include <QString>

#include <optional>

namespace tolvex::dashboard {

/// One device on the dashboard map: its key is the IMEI.
struct DeviceMarker
{
    QString imei;
    QString name;
    devices::LatLng position;
    devices::DeviceStatus status = devices::DeviceStatus::offline;

    bool operator==(const DeviceMarker &) const = default;
};

/// The markers of the map, with the selected device's drawn apart above the clusters.
struct DeviceMarkerGroups
{
    std::optional<DeviceMarker> selected;
    QList<DeviceMarker> clustered;

    bool operator==(const DeviceMarkerGroups &) const = default;
};

/// One marker per IMEI among the shadows with a valid position; a later shadow of the same IMEI
/// replaces the earlier one in its place. A shadow without an IMEI has no key and is left out.
QList<DeviceMarker> deviceMarkers(const QList<hub::ApiDeviceShadowVo> &shadows);

/// Splits the markers into the selected one and the clustered rest.
DeviceMarkerGroups groupMarkers(const QList<DeviceMarker> &markers, const std::optional<QString> &selectedImei);

/// The progress a marker's selection animation runs from and to.
struct MarkerAnimation
{
    double begin = 0;
    double end = 0;

    bool operator==(const MarkerAnimation &) const = default;
};

/// A selection younger than this grows its marker and shrinks the previous one.
inline constexpr qint64 kFreshSelectionMs = 500;
/// The length of the elastic selection animation.
inline constexpr int kMarkerAnimationMs = 1200;

/// The animation of `imei`'s marker as it enters its layer at `nowMs`: the selected device grows
/// when the selection is fresh and stands large otherwise; the previous device shrinks when the
/// selection is fresh; every other marker stays small.
MarkerAnimation markerAnimation(const QString &imei, const devices::DeviceSelectedState &selection, qint64 nowMs);

} // namespace tolvex::dashboard
