#pragma once

#include "core/state/clock.h"
#include "core/widgets/map/map_camera.h"
#include "core/widgets/map/map_projection.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json.hpp>

#include <optional>

namespace tolvex::map {

class MapBridge;

/// The animated camera of one map: every move's target, duration and curve is decided here and
/// the page only eases there. Its `active` flag is the map's ticker mode: while false, a running
/// move stops where it is and resumes, for the time it had left, when the flag turns true again.
class MapController : public QObject
{
    Q_OBJECT
    /// The camera the page last reported.
    Q_PROPERTY(tolvex::map::MapCamera camera READ camera NOTIFY cameraChanged)
    /// False while the map's animations must not run.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    QML_ELEMENT
    QML_UNCREATABLE("A map's view model owns its controller")

public:
    /// A move to a camera: any field left out stays as it is.
    struct Move
    {
        std::optional<GeoPoint> center;
        std::optional<double> zoom;
        std::optional<double> rotation;
        int durationMs = 500;
        CubicEasing easing = kStandardEase;
    };

    MapController(MapBridge &bridge, state::Clock &clock, QObject *parent = nullptr);

    MapCamera camera() const { return m_camera; }
    bool active() const { return m_active; }
    void setActive(bool active);
    /// The zoom range that every move's end zoom is kept in.
    void setZoomRange(double minZoom, double maxZoom);

    /// Eases the camera to `move`'s target; a running move stops first.
    void animate(Move move);
    /// Moves at once, as a new map's start or a reset does.
    void jumpTo(GeoPoint center, double zoom, double rotation = 0);
    /// The centre and zoom that show every point with `padding` logical pixels on each side
    /// in the current view, at most `maxZoom`, the zoom rounded down to a whole level on request.
    /// Nothing while the page has not reported its size, or without points.
    std::optional<std::pair<GeoPoint, double>> fitTarget(
        const QList<GeoPoint> &points, double padding, double maxZoom, bool wholeZoom) const;

    /// The page's report of its camera and size.
    void updateCamera(const MapCamera &camera, double width, double height);
    /// Forgets a running move: the page was reloaded or reset.
    void forgetMove();

signals:
    void cameraChanged();
    void activeChanged();

private:
    nlohmann::ordered_json easeCommand(const Move &move, int durationMs) const;

    MapBridge &m_bridge;
    state::Clock &m_clock;
    MapCamera m_camera;
    double m_width = 0;
    double m_height = 0;
    double m_minZoom = 0;
    double m_maxZoom = 22;
    bool m_active = true;
    /// The move last started and when; it runs until its duration has passed.
    std::optional<Move> m_move;
    state::Duration m_moveStart {0};
    /// While inactive: the move to resume, with the time it had left.
    std::optional<Move> m_held;
};


} // namespace tolvex::map
