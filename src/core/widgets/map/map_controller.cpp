/*
 * Turns moves into ease, jump and stop commands for the bridge, and uses the clock to work out how
 * much of a move is left when animations are switched off. A started move is remembered only while
 * active and a held one only while inactive. The stored camera changes through the page's reports
 * alone, never when a command is sent, and the reported size feeds the fitting of points.
 */
#include "core/widgets/map/map_controller.h"

#include "core/widgets/map/map_bridge.h"
#include "core/widgets/map/map_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvex::map {

namespace {

using Json = nlohmann::ordered_json;

} // namespace

MapController::MapController(MapBridge &bridge, state::Clock &clock, QObject *parent)
    : QObject(parent),
      m_bridge(bridge),
      m_clock(clock)
{
}

void MapController::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    const state::Duration now = m_clock.now();
    if (!active) {
        // A finished move stays in m_move, so elapsed time decides whether it still runs. A 500 ms
        // move stopped after 200 ms is held with 300 ms; one past its time is not resumed.
        if (m_move && now - m_moveStart < state::Duration(m_move->durationMs)) {
            m_held = m_move;
            m_held->durationMs = int((state::Duration(m_move->durationMs) - (now - m_moveStart)).count());
            m_bridge.send(Json {{"type", "stop"}});
        }
        m_move.reset();
    } else if (m_held) {
        // m_active is already true, so animate sends the move instead of holding it again.
        Move held = *std::exchange(m_held, std::nullopt);
        animate(held);
    }
    emit activeChanged();
}

void MapController::setZoomRange(double minZoom, double maxZoom)
{
    m_minZoom = minZoom;
    m_maxZoom = maxZoom;
}

Json MapController::easeCommand(const Move &move, int durationMs) const
{
    Json command {{"type", "ease"}, {"duration", durationMs},
        {"easing", Json::array({move.easing.x1, move.easing.y1, move.easing.x2, move.easing.y2})}};
    // The page takes longitude first, the reverse of GeoPoint's order.
    if (move.center)
        command["center"] = Json::array({move.center->longitude, clampLatitude(move.center->latitude)});
    if (move.zoom)
        command["zoom"] = std::clamp(*move.zoom, m_minZoom, m_maxZoom);
    if (move.rotation)
        command["bearing"] = 0.0 - *move.rotation;
    return command;
}

void MapController::animate(Move move)
{
    if (!m_active) {
        // A move asked for while muted replaces the held one and starts on unmuting.
        m_held = std::move(move);
        return;
    }
    m_bridge.send(easeCommand(move, move.durationMs));
    m_moveStart = m_clock.now();
    m_move = std::move(move);
}

void MapController::jumpTo(GeoPoint center, double zoom, double rotation)
{
    // Both are cleared so that no earlier move resumes after the jump. The jump itself is sent
    // even while inactive.
    m_move.reset();
    m_held.reset();
    m_bridge.send(Json {{"type", "jump"}, {"center", Json::array({center.longitude, clampLatitude(center.latitude)})},
        {"zoom", std::clamp(zoom, m_minZoom, m_maxZoom)}, {"bearing", 0.0 - rotation}});
}

std::optional<std::pair<GeoPoint, double>> MapController::fitTarget(
    const QList<GeoPoint> &points, double padding, double maxZoom, bool wholeZoom) const
{
    if (points.isEmpty() || m_width <= 0 || m_height <= 0)
        return std::nullopt;
    // The box starts inside out, so the first point sets all four edges.
    double west = 1, east = 0, north = 1, south = 0;
    for (const GeoPoint &point : points) {
        west = std::min(west, mercatorX(point.longitude));
        east = std::max(east, mercatorX(point.longitude));
        north = std::min(north, mercatorY(point.latitude));
        south = std::max(south, mercatorY(point.latitude));
    }
    // The scale 2^zoom at which the box fills the padded view, by the tighter axis. With 1024
    // pixels left and points 90° of longitude apart, the box is 128 pixels wide at zoom 0, giving
    // 8 and zoom 3.
    const double room = std::min((m_width - 2 * padding) / ((east - west) * kTileSize),
        (m_height - 2 * padding) / ((south - north) * kTileSize));
    // A single point, or a view smaller than its padding, gives no finite room: take the cap.
    double zoom = std::isfinite(room) && room > 0 ? std::log2(room) : maxZoom;
    zoom = std::clamp(std::min(zoom, maxZoom), m_minZoom, m_maxZoom);
    if (wholeZoom)
        zoom = std::floor(zoom);
    // The middle is taken in Mercator space, where screen distances are linear; averaged latitudes
    // would sit off centre.
    const GeoPoint center {latitudeOfMercatorY((north + south) / 2), longitudeOfMercatorX((west + east) / 2)};
    return std::pair {center, zoom};
}

void MapController::updateCamera(const MapCamera &camera, double width, double height)
{
    // Stored before the comparison, so a resize with an unmoved camera still reaches fitTarget,
    // without a signal.
    m_width = width;
    m_height = height;
    if (m_camera == camera)
        return;
    m_camera = camera;
    emit cameraChanged();
}

void MapController::forgetMove()
{
    m_move.reset();
    m_held.reset();
}

} // namespace tolvex::map
