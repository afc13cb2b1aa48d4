#pragma once

#include "core/state/clock.h"
#include "core/widgets/map/map_bridge.h"
#include "core/widgets/map/map_camera.h"
#include "core/widgets/map/map_controller.h"
#include "core/widgets/map/map_marker_set.h"
#include "core/widgets/map/map_style.h"
#include "core/widgets/map/web_engine_sandbox.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolvex::map {

/// One map: its bridge to the page, its animated controller (made with the view model and
/// disposed with it), the style and start camera it shows, the markers sent to the page, and
/// the failure that left it without a usable map.
class MapViewModel : public QObject
{
    Q_OBJECT
    /// The object the page talks to over its web channel.
    Q_PROPERTY(tolvex::map::MapBridge *bridge READ bridge CONSTANT)
    /// The map's animated controller.
    Q_PROPERTY(tolvex::map::MapController *controller READ controller CONSTANT)
    /// The page's address; a reload gives a new one.
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY pageUrlChanged)
    /// The text of a failure that left no usable map; empty while the map works.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    /// True once the style is drawn.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    /// False where the page's web engine would end the process at its start: the view then
    /// shows the failure and no page.
    Q_PROPERTY(bool pageCanStart READ pageCanStart CONSTANT)
    QML_ELEMENT

public:
    /// Start settings of the map.
    struct Options
    {
        GeoPoint center;
        double zoom = 12.5;
        double minZoom = 2;
        double maxZoom = 17.499;
        QColor background = QColor(0xF8, 0xF4, 0xF0);
        int clusterRadius = 80;
        int clusterMaxZoom = 16;
        /// Colours of the cluster badge, at half and full opacity.
        QColor clusterColor;
        /// False for a map that takes no gesture of any kind.
        bool interactive = true;
        /// False for a map too small to credit its data.
        bool attribution = true;
    };

    explicit MapViewModel(QObject *parent = nullptr);
    /// A map whose controller times its moves on `clock`, which must outlive it.
    MapViewModel(state::Clock &clock, QObject *parent = nullptr);
    ~MapViewModel() override;

    MapBridge *bridge() const { return m_bridge; }
    MapController *controller() const { return m_controller; }
    QUrl pageUrl() const;
    QString errorText() const;
    bool loaded() const { return m_loaded; }
    bool pageCanStart() const { return m_failure != Failure::RootSandbox; }

    /// Shows `style` with `options`: sent now when the page is ready, else once it is.
    void show(MapStyle style, Options options);
    /// Back to the start camera with no markers, in the same page.
    void reset();
    /// The clustered markers, a GeoJSON feature list keyed by `properties.key`; only the markers
    /// that came, went, moved or look different since the last list are sent.
    void setMarkers(nlohmann::ordered_json features);
    /// The markers drawn apart above the clusters; sent only when they differ from the last.
    void setOverlay(nlohmann::ordered_json markers);
    /// The area drawn under the markers, null for none; sent only when it differs from the last.
    void setOutline(nlohmann::ordered_json outline);
    /// A cluster opened in place: its markers with their offsets from `center`, moving out over
    /// `durationMs` on `easing`; no markers closes it. Not kept: a new page starts closed.
    void setSpread(GeoPoint center, nlohmann::ordered_json markers, int durationMs, CubicEasing easing);

    /// Whether the view may go to `url`: only the map page itself.
    Q_INVOKABLE bool allowsNavigation(const QUrl &url) const;
    /// Loads the page again after a fatal failure.
    Q_INVOKABLE void reload();
    /// The page's renderer process ended; `status` is the view's termination status name.
    Q_INVOKABLE void rendererTerminated(const QString &status, int exitCode);

signals:
    void pageUrlChanged();
    void errorTextChanged();
    void loadedChanged();

private:
    void connectBridge();
    void onPageReady();
    void onError(MapBridge::ErrorKind kind, const QString &message, bool fatal, const QString &source);
    /// What stopped the map; the technical detail is in the log.
    enum class Failure { None, Map, RendererEnded, RootSandbox };
    void fail(Failure failure);
    void setLoaded(bool loaded);
    void sendInit();
    /// Keeps `value` as the page's `field` and sends it as a `type` command when it changed.
    void keepAndSend(nlohmann::ordered_json &kept, nlohmann::ordered_json value, const char *type, const char *field);

    std::unique_ptr<state::SystemClock> m_ownClock;
    MapBridge *m_bridge;
    MapController *m_controller;
    std::optional<MapStyle> m_style;
    Options m_options;
    MapMarkerSet m_markers;
    nlohmann::ordered_json m_overlay = nlohmann::ordered_json::array();
    nlohmann::ordered_json m_outline;
    bool m_pageReady = false;
    bool m_loaded = false;
    int m_generation = 0;
    Failure m_failure = webEngineRefusesToStart() ? Failure::RootSandbox : Failure::None;
    /// Style sources whose tile or sprite failure is already logged.
    QSet<QString> m_failedSources;
};

} // namespace tolvex::map
