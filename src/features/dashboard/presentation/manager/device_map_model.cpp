/*
 * Drives the dashboard map from four inputs: the map style, the customer, the customer's filtered
 * shadows and the shared device selection. Shadows and selection meet in updateLayers, which sends
 * the page a clustered layer and an overlay of markers drawn apart. Taps do not alter the layers
 * directly: they write the shared selection, whose watch leads back to setSelection. A cluster tap
 * also either zooms in under a brief outline or opens the cluster in place. Marker lists go
 * through setMarkerList, which keeps the lookup index in step.
 */
#include "features/dashboard/presentation/manager/device_map_model.h"

#include "core/state/container.h"
#include "features/dashboard/application/map_style_provider.h"
#include "features/dashboard/application/selected_customer_id.h"
#include "features/dashboard/domain/cluster_spread.h"
#include "features/dashboard/domain/device_marker_colors.h"
#include "features/devices/application/device_filters.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/application/wall_clock.h"

#include <QDebug>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tolvex::dashboard {

namespace {

using Json = nlohmann::ordered_json;

// Replaces the colour's own alpha with the given one and writes it as a fraction: 128 becomes
// 0.502 and 255 becomes 1.000.
std::string rgba(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3)
        .toStdString();
}

/// What the page needs to draw a marker: its key, name and colours.
Json markerProperties(const DeviceMarker &marker)
{
    // A status without a colour has a fully transparent fill. Its alpha stays 0 in both variants,
    // since raising it would paint the black that lies beneath Qt::transparent.
    const MarkerColors colors = markerColors(marker.status, markerScheme());
    return {{"key", marker.imei.toStdString()}, {"name", marker.name.toStdString()},
        {"color", rgba(colors.fill, colors.fill.alpha() == 0 ? 0 : 255)},
        {"colorHalf", rgba(colors.fill, colors.fill.alpha() == 0 ? 0 : 128)},
        {"textColor", rgba(colors.text, 255)}};
}

Json feature(const DeviceMarker &marker)
{
    // GeoJSON puts longitude before latitude, the reverse of map::GeoPoint.
    return {{"type", "Feature"},
        {"geometry",
            {{"type", "Point"}, {"coordinates", {marker.position.longitude, marker.position.latitude}}}},
        {"properties", markerProperties(marker)}};
}

map::GeoPoint pointOf(const DeviceMarker &marker)
{
    return {marker.position.latitude, marker.position.longitude};
}

} // namespace

DeviceMapModel::DeviceMapModel(QObject *parent) : state::ViewModel(parent), m_map(new map::MapViewModel(this))
{
    connect(m_map->bridge(), &map::MapBridge::mapTapped, this, [this] {
        qDebug().noquote() << "onTap DeviceMap";
        closeSpread();
        clearSelection();
    });
    connect(m_map->bridge(), &map::MapBridge::markerTapped, this, [this](const QString &key) {
        // Only markers of the cluster layer have a tap of their own; the page reports a tap on
        // the marker drawn apart as a tap on the map.
        if (!markerOf(key) || (m_selection.imei && *m_selection.imei == key))
            return;
        qDebug().noquote() << "onMarkerTap imei" << key;
        // This only writes the selection; the marker moves between layers when the watch set up in
        // setUp calls setSelection.
        notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, key);
    });
    connect(m_map->bridge(), &map::MapBridge::clusterTapped, this,
        [this](const QStringList &keys, double latitude, double longitude) {
            onClusterTapped(keys, {latitude, longitude});
        });
    // Serves two waiting jobs: a first fit that could not be computed yet, and an open cluster
    // that must close once the zoom differs by more than 0.001. Panning alone leaves the cluster
    // open.
    connect(m_map->controller(), &map::MapController::cameraChanged, this, [this] {
        if (m_fitPending)
            tryFirstFit();
        // Clusters change with the zoom: one opened at another zoom no longer stands there.
        if (m_spread && std::abs(m_map->controller()->camera().zoom - m_spread->zoom) > 1e-3)
            closeSpread();
    });
    connect(this, &ViewModel::activeChanged, this, [this] {
        m_customerWatch.setPaused(!active());
        m_shadowsWatch.setPaused(!active());
        m_map->controller()->setActive(active());
    });
}

DeviceMapModel::~DeviceMapModel() = default;

void DeviceMapModel::setUp()
{
    watch(mapStyleProvider, [this](const state::AsyncValue<map::MapStyle> &style) {
        if (style.isData())
            showStyle(style.value());
    });
    watch(devices::globalDeviceSelectedControllerProvider,
        [this](const devices::DeviceSelectedState &selection) { setSelection(selection); });
    m_customerWatch = listenCustomerId(
        requireContainer(), [this](const QString &customerId) { watchCustomer(customerId); });
    m_customerWatch.setPaused(!active());
    // Any change of the status filter clears the selection. The model is the timer's context
    // object, so the delayed call is dropped if the model is destroyed first.
    m_filterWatch = requireContainer().listen(devices::deviceStatusFilterProvider,
        std::function<void(const devices::DeviceStatus &)>([this](const devices::DeviceStatus &) {
            // After the change has been built everywhere, not inside its notification.
            QTimer::singleShot(0, this, [this] { clearSelection(); });
        }));
}

void DeviceMapModel::showStyle(const map::MapStyle &style)
{
    // An equal style is ignored, so a repeated report does not show the map again with its
    // starting camera.
    if (m_style == style)
        return;
    m_style = style;
    map::MapViewModel::Options options;
    // A style's centre counts only when both coordinates are present; with one missing the default
    // is used, not a mixture.
    options.center = style.centerLatitude && style.centerLongitude
        ? map::GeoPoint {*style.centerLatitude, *style.centerLongitude}
        : kDefaultCenter;
    options.zoom = style.zoom.value_or(kDefaultZoom);
    options.clusterColor = markerScheme().primaryContainer;
    m_map->show(style, options);
}

void DeviceMapModel::watchCustomer(const QString &customerId)
{
    if (m_customerId == customerId)
        return;
    // The optional tells the first customer from a later one: only a later one has a map to clear.
    const bool another = m_customerId.has_value();
    m_customerId = customerId;
    // Dropped before the state is cleared, so the old customer's shadows cannot refill the list.
    m_shadowsWatch.reset();
    if (another) {
        // A new customer gets a new map in the same page: start camera, no markers, a new fit.
        setMarkerList({});
        // The next list then counts as a first one again: it is drawn even if empty, and the
        // camera follows the selection.
        m_markersShown = false;
        m_selected.reset();
        m_shrinking.reset();
        m_shrinkEnd = {};
        m_fitted = false;
        m_fitPending = false;
        closeSpread();
        m_outlineEnd = {};
        m_map->reset();
    }
    m_shadowsWatch = subscribe(devices::deviceShadowsFilteredProvider(customerId),
        [this](const state::AsyncValue<devices::DeviceShadows> &shadows) { setShadows(shadows); });
}

// Handles an error, a first load and a value in that order. m_markersShown survives an error, so a
// list that arrives afterwards redraws the markers without flying to the selection a second time.
void DeviceMapModel::setShadows(const state::AsyncValue<devices::DeviceShadows> &shadows)
{
    if (shadows.isError()) {
        // The error text stands in place of the markers: none stays drawn under it.
        if (!m_markers.isEmpty()) {
            closeSpread();
            setMarkerList({});
            updateLayers();
        }
        return setMarkersState(false, shadows.errorText());
    }
    // A refresh passes this check, so the markers already drawn stay and the loading state is not
    // raised.
    if (shadows.isLoading() && !shadows.isRefreshing())
        return setMarkersState(true, QString());
    if (!shadows.hasValue())
        return;
    setMarkersState(false, QString());
    const QList<DeviceMarker> markers = deviceMarkers(shadows.value());
    const bool first = !m_markersShown;
    m_markersShown = true;
    // An empty first list equals the empty initial one, so the comparison alone would skip sending
    // the layers.
    if (markers != m_markers || first) {
        closeSpread();
        setMarkerList(markers);
        updateLayers();
    }
    // The flight to a selected device starts before the fit is tried; tryFirstFit then sees the
    // selection and leaves the camera alone.
    if (first)
        followSelection();
    tryFirstFit();
}

void DeviceMapModel::setSelection(const devices::DeviceSelectedState &selection)
{
    // The timestamp is compared too, so selecting the same device again flies back to it. The
    // comparison has to come before m_selection is overwritten.
    const bool moved = selection.imei != m_selection.imei || selection.timestamp != m_selection.timestamp;
    m_selection = selection;
    updateLayers();
    if (moved && m_markersShown)
        followSelection();
}

// Rebuilds both layers from m_markers and m_selection. An entry drawn apart keeps its id and
// animation across calls while its device stays selected, so new shadows do not give it a new
// animation. If A holds id 1 and B is then freshly selected, A's shrinking takes id 2 and B's
// growth id 3.
void DeviceMapModel::updateLayers()
{
    const DeviceMarkerGroups groups = groupMarkers(m_markers, m_selection.imei);
    const qint64 now = wallNow();

    // The departing marker is handed to the shrinking slot before the selected slot is freed for
    // the next one.
    if (m_selected && (!groups.selected || m_selected->imei != groups.selected->imei)) {
        startShrinking(m_selected->imei, now);
        m_selected.reset();
    }
    if (groups.selected && !m_selected)
        m_selected = Apart {groups.selected->imei, markerAnimation(groups.selected->imei, m_selection, now),
            m_nextAnimationId++};
    // A shrinking marker is dropped when its device has left the list or is selected again.
    // Without this, the lookup below would yield null or the device would stand in the overlay
    // twice.
    if (m_shrinking
        && (!markerOf(m_shrinking->imei) || (m_selected && m_selected->imei == m_shrinking->imei))) {
        m_shrinking.reset();
        m_shrinkEnd = {};
    }

    Json clustered = Json::array();
    QSet<QString> clusteredKeys;
    for (const DeviceMarker &marker : groups.clustered) {
        clustered.push_back(feature(marker));
        clusteredKeys.insert(marker.imei);
    }
    // A marker of an open cluster that left the cluster layer (it was selected) closes it.
    if (m_spread
        && std::any_of(m_spread->keys.cbegin(), m_spread->keys.cend(),
            [&](const QString &key) { return !clusteredKeys.contains(key); }))
        closeSpread();
    m_map->setMarkers(std::move(clustered));

    Json apart = Json::array();
    // The shrinking device is already back in the clustered layer; this entry is an extra copy
    // that lasts until its timer ends.
    for (const std::optional<Apart> *entry : {&m_shrinking, &m_selected}) {
        if (!*entry)
            continue;
        // Not null here: the selected entry was matched against the current list above, and a
        // shrinking one without a marker was removed.
        const DeviceMarker *marker = markerOf((*entry)->imei);
        Json drawn = markerProperties(*marker);
        drawn["lat"] = marker->position.latitude;
        drawn["lon"] = marker->position.longitude;
        drawn["begin"] = (*entry)->animation.begin;
        drawn["end"] = (*entry)->animation.end;
        drawn["duration"] = kMarkerAnimationMs;
        drawn["animationId"] = (*entry)->id;
        apart.push_back(std::move(drawn));
    }
    m_map->setOverlay(std::move(apart));
}

void DeviceMapModel::startShrinking(const QString &imei, qint64 now)
{
    // A marker leaving the layer apart shrinks back when the selection that moved it is fresh.
    const MarkerAnimation back = markerAnimation(imei, m_selection, now);
    // Equal ends mean there is nothing to animate, as with {0, 0} for a selection that is no
    // longer fresh. A device gone from the list has nothing to draw.
    if (!markerOf(imei) || back.begin == back.end)
        return;
    m_shrinking = Apart {imei, back, m_nextAnimationId++};
    // There is one shrinking slot and one timer, so a new shrink takes the place of a running one.
    // When the 1200 ms are over, the layers are sent again without the copy.
    m_shrinkEnd = state::TimerHandle(requireContainer().clock(), state::Duration(kMarkerAnimationMs), [this] {
        m_shrinking.reset();
        updateLayers();
    });
}

void DeviceMapModel::followSelection()
{
    if (!m_selection.imei)
        return;
    const DeviceMarker *marker = markerOf(*m_selection.imei);
    // A selected device that is filtered out or has no valid position has no marker, so the camera
    // stays where it is.
    if (!marker)
        return;
    map::MapController::Move move;
    move.center = pointOf(*marker);
    move.zoom = kSelectedZoom;
    m_map->controller()->animate(move);
}

// Fits the camera to all markers once per customer. An empty list leaves m_fitted unset, so the
// first list with markers still gets its fit; a fit without a target stays pending and is tried
// again on camera changes.
void DeviceMapModel::tryFirstFit()
{
    if (m_fitted && !m_fitPending)
        return;
    if (m_markers.isEmpty())
        return;
    // Set even when the fit is skipped for a selected device, so clearing that selection later
    // does not move the camera.
    m_fitted = true;
    // A device selected at this moment has its flight running: a fit would cut it short.
    if (m_selection.imei && markerOf(*m_selection.imei)) {
        m_fitPending = false;
        return;
    }
    QList<map::GeoPoint> points;
    for (const DeviceMarker &marker : m_markers)
        points.append(pointOf(marker));
    const auto target = m_map->controller()->fitTarget(points, kFitPadding, kFitMaxZoom, false);
    // Until the page has reported its size the fit waits for its first camera report.
    m_fitPending = !target;
    // The pending flag is already cleared, so a camera change raised by this jump does not start
    // another fit.
    if (target)
        m_map->controller()->jumpTo(target->first, target->second, m_map->controller()->camera().rotation);
}

// Empties the shared selection, not just this model's copy; the layers follow through
// setSelection.
void DeviceMapModel::clearSelection()
{
    notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, std::nullopt);
}

void DeviceMapModel::onClusterTapped(const QStringList &keys, map::GeoPoint position)
{
    qDebug().noquote() << "onClusterTap:" << keys.join(QStringLiteral(", "));
    clearSelection();
    // Sorting makes the comparison independent of the order the page reports: B, A matches an open
    // A, B, and the second tap closes it.
    QStringList sorted = keys;
    sorted.sort();
    if (m_spread && m_spread->keys == sorted)
        return closeSpread();
    closeSpread();
    QList<map::GeoPoint> points;
    QStringList known;
    for (const QString &key : sorted) {
        // Keys without a marker in the current list are left out, which openSpread relies on when
        // it dereferences each lookup.
        if (const DeviceMarker *marker = markerOf(key)) {
            points.append(pointOf(*marker));
            known.append(key);
        }
    }
    const auto target = m_map->controller()->fitTarget(points, kClusterFitPadding, kFitMaxZoom, true);
    if (!target)
        return;
    const double zoom = m_map->controller()->camera().zoom;
    // Opens in place when zooming would not help: with the camera at 16, a fit capped at 16 is no
    // deeper. Otherwise the camera flies to the fit.
    if (!clusterSplitsByZoom(points, zoom, target->second, kFitMaxZoom, kClusterRadius))
        return openSpread(known, position);
    showOutline(points);
    map::MapController::Move move;
    move.center = target->first;
    move.zoom = target->second;
    move.durationMs = kClusterAnimationMs;
    m_map->controller()->animate(move);
}

void DeviceMapModel::showOutline(const QList<map::GeoPoint> &points)
{
    // Positions are longitude first, and the hull's first point is not repeated at the end.
    Json ring = Json::array();
    for (const map::GeoPoint &point : convexHull(points))
        ring.push_back(Json::array({point.longitude, point.latitude}));
    const QColor secondary = markerScheme().secondary;
    // The outline is filled at half opacity and edged at full opacity in the same colour.
    m_map->setOutline(Json {{"ring", std::move(ring)}, {"fill", rgba(secondary, 128)},
        {"line", rgba(secondary, 255)}, {"width", kOutlineWidth}});
    // The outline lasts as long as the zoom into the cluster.
    m_outlineEnd = state::TimerHandle(requireContainer().clock(), state::Duration(kClusterAnimationMs),
        [this] { m_map->setOutline(Json()); });
}

// Each key must have a marker in m_markers. The offsets have the same length and order as the
// keys, so index i pairs them.
void DeviceMapModel::openSpread(const QStringList &keys, map::GeoPoint position)
{
    const QList<QPointF> offsets = spreadOffsets(int(keys.size()));
    Json markers = Json::array();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Json drawn = markerProperties(*markerOf(keys[i]));
        drawn["dx"] = offsets[i].x();
        drawn["dy"] = offsets[i].y();
        markers.push_back(std::move(drawn));
    }
    // The zoom is remembered so that cameraChanged can tell when the cluster no longer applies;
    // the sorted keys let a second tap recognise it.
    m_spread = Spread {keys, m_map->controller()->camera().zoom};
    m_map->setSpread(position, std::move(markers), kClusterAnimationMs, map::kStandardEase);
}

// Does nothing without an open cluster, so callers need not check first. The empty list goes out
// with a duration of 0, where opening passes 500 ms.
void DeviceMapModel::closeSpread()
{
    if (!m_spread)
        return;
    m_spread.reset();
    m_map->setSpread({}, Json::array(), 0, map::kStandardEase);
}

void DeviceMapModel::setMarkersState(bool loading, const QString &error)
{
    // Both properties share one signal, so it is sent once for a change of either and not for a
    // repeated state.
    if (m_markersLoading == loading && m_markersError == error)
        return;
    m_markersLoading = loading;
    m_markersError = error;
    emit markersStateChanged();
}

// Epoch milliseconds from the wall clock, because markerAnimation subtracts the selection's
// timestamp from it.
qint64 DeviceMapModel::wallNow()
{
    return read(devices::wallClockProvider)->epochMilliseconds();
}

// The pointer leads into m_markers, so it must not be kept past the next setMarkerList.
const DeviceMarker *DeviceMapModel::markerOf(const QString &imei) const
{
    const auto found = m_markerIndex.constFind(imei);
    return found == m_markerIndex.cend() ? nullptr : &m_markers[*found];
}

void DeviceMapModel::setMarkerList(QList<DeviceMarker> markers)
{
    m_markers = std::move(markers);
    // The index holds positions in the list, so it is rebuilt whole with each new list;
    // deviceMarkers yields one marker per IMEI, so no entry overwrites another.
    m_markerIndex.clear();
    for (qsizetype i = 0; i < m_markers.size(); ++i)
        m_markerIndex.insert(m_markers[i].imei, i);
}

} // namespace tolvex::dashboard
