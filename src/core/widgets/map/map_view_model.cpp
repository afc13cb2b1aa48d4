/*
 * Keeps the state of one map on the application's side and replays it to the page whenever a page
 * becomes ready. Style, options, markers, overlay and outline are stored even while no page
 * listens; once the page reports ready, changes go over the bridge as JSON commands. A reload or
 * the end of the renderer clears the ready flag, which holds commands back until the next page
 * reports in and gets the full state. Failures are kept as one value, from which the error text is
 * made on demand.
 */
#include "core/widgets/map/map_view_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/state/errors.h"
#include "core/widgets/map/map_page.h"
#include "core/widgets/map/shared_gl_context.h"

#include <QLoggingCategory>
#include <QUrlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcMapBridge)

namespace tolvex::map {

namespace {

using Json = nlohmann::ordered_json;

// Replaces the colour's own alpha with `alpha` (0 to 255) and writes it as a CSS colour: (74, 93,
// 110) at 128 gives "rgba(74,93,110,0.502)".
std::string colorText(const QColor &color, int alpha)
{
    QColor shade = color;
    shade.setAlpha(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(shade.red())
        .arg(shade.green())
        .arg(shade.blue())
        .arg(shade.alphaF(), 0, 'f', 3)
        .toStdString();
}

} // namespace

// The clock and the bridge are declared before m_controller in the class, so both exist when the
// controller is built from them.
MapViewModel::MapViewModel(QObject *parent)
    : QObject(parent),
      m_ownClock(std::make_unique<state::SystemClock>()),
      m_bridge(new MapBridge(this)),
      m_controller(new MapController(*m_bridge, *m_ownClock, this))
{
    // The view's page, which starts WebEngine, loads after its view model is made.
    ensureSharedGlContext();
    connectBridge();
}

// m_ownClock stays null here, as the caller owns the clock.
MapViewModel::MapViewModel(state::Clock &clock, QObject *parent)
    : QObject(parent),
      m_bridge(new MapBridge(this)),
      m_controller(new MapController(*m_bridge, clock, this))
{
    ensureSharedGlContext();
    connectBridge();
}

void MapViewModel::connectBridge()
{
    connect(m_bridge, &MapBridge::pageReady, this, &MapViewModel::onPageReady);
    connect(m_bridge, &MapBridge::styleLoaded, this, [this] { setLoaded(true); });
    connect(m_bridge, &MapBridge::cameraReported, m_controller, &MapController::updateCamera);
    connect(m_bridge, &MapBridge::errorReported, this, &MapViewModel::onError);
    l10n::followLanguage(this, [this] {
        if (m_failure != Failure::None)
            emit errorTextChanged();
    });
}

MapViewModel::~MapViewModel() = default;

QUrl MapViewModel::pageUrl() const
{
    QUrl url = mapPageUrl();
    // The first load has no query; the first reload gives "?load=1". The changed address is what
    // makes the property a new value for the view.
    if (m_generation > 0)
        url.setQuery(QStringLiteral("load=%1").arg(m_generation));
    return url;
}

void MapViewModel::show(MapStyle style, Options options)
{
    m_style = std::move(style);
    m_options = options;
    m_controller->setZoomRange(options.minZoom, options.maxZoom);
    // Without a ready page the style just waits in m_style, and onPageReady() sends it.
    if (m_pageReady)
        sendInit();
}

void MapViewModel::reset()
{
    // The kept style and options stay, so this returns to the start camera of the last show()
    // without another init.
    m_controller->jumpTo(m_options.center, m_options.zoom);
    setMarkers(Json::array());
    setOverlay(Json::array());
    setOutline(Json());
}

void MapViewModel::setMarkers(Json features)
{
    // The kept set is updated before the ready check, so sendInit() has the current list even if
    // the page was not listening.
    MapMarkerSet::Changes changes = m_markers.replace(std::move(features));
    // A page not ready yet gets the whole list once it is.
    if (changes.empty() || !m_pageReady)
        return;
    m_bridge->send(Json {{"type", "markerChanges"}, {"remove", std::move(changes.remove)},
        {"add", std::move(changes.add)}, {"moved", std::move(changes.moved)}});
}

void MapViewModel::setOverlay(Json markers)
{
    keepAndSend(m_overlay, std::move(markers), "overlay", "markers");
}

void MapViewModel::setOutline(Json outline)
{
    keepAndSend(m_outline, std::move(outline), "outline", "outline");
}

void MapViewModel::setSpread(GeoPoint center, Json markers, int durationMs, CubicEasing easing)
{
    if (!m_pageReady)
        return;
    m_bridge->send(Json {{"type", "spread"},
        {"center", Json::array({center.longitude, clampLatitude(center.latitude)})}, {"markers", std::move(markers)},
        {"duration", durationMs}, {"easing", Json::array({easing.x1, easing.y1, easing.x2, easing.y2})}});
}

void MapViewModel::keepAndSend(Json &kept, Json value, const char *type, const char *field)
{
    // The kept value also counts as what the page has, so an equal value is dropped. While no page
    // is ready the new value is only stored, and sendInit() delivers it.
    if (value == kept)
        return;
    kept = std::move(value);
    if (m_pageReady)
        m_bridge->send(Json {{"type", type}, {field, kept}});
}

bool MapViewModel::allowsNavigation(const QUrl &url) const
{
    // Dropping the query lets reloaded addresses such as "?load=2" through; another host, path or
    // fragment does not match.
    return url.adjusted(QUrl::RemoveQuery) == mapPageUrl();
}

void MapViewModel::reload()
{
    // Nothing changes that: a page would end the process.
    if (m_failure == Failure::RootSandbox)
        return;
    ++m_generation;
    // All state of the old page is cleared before pageUrlChanged is emitted, since a listener may
    // start loading the new page at once. Style, options and markers are kept for the replay.
    m_pageReady = false;
    m_failedSources.clear();
    m_controller->forgetMove();
    setLoaded(false);
    if (m_failure != Failure::None) {
        m_failure = Failure::None;
        emit errorTextChanged();
    }
    emit pageUrlChanged();
}

void MapViewModel::rendererTerminated(const QString &status, int exitCode)
{
    qCWarning(lcMapBridge).noquote() << "MapViewModel: map renderer ended:" << status << "exit code" << exitCode;
    // Later changes are then only stored, until a reload brings up a page that reports ready.
    m_pageReady = false;
    fail(Failure::RendererEnded);
}

void MapViewModel::onPageReady()
{
    m_pageReady = true;
    if (m_style)
        sendInit();
}

void MapViewModel::sendInit()
{
    // The map counts as not loaded until the page reports this style as drawn, even if an earlier
    // style was showing.
    setLoaded(false);
    m_controller->forgetMove();
    const QColor cluster = m_options.clusterColor.isValid() ? m_options.clusterColor : QColor(0x4a, 0x5d, 0x6e);
    m_bridge->send(Json {{"type", "init"}, {"style", m_style->document},
        {"center", Json::array({m_options.center.longitude, clampLatitude(m_options.center.latitude)})},
        {"zoom", m_options.zoom}, {"minZoom", m_options.minZoom}, {"maxZoom", m_options.maxZoom},
        {"background", m_options.background.name().toStdString()}, {"clusterRadius", m_options.clusterRadius},
        {"clusterMaxZoom", m_options.clusterMaxZoom}, {"interactive", m_options.interactive},
        {"attribution", m_options.attribution},
        {"cluster", {{"color", colorText(cluster, 255)}, {"colorHalf", colorText(cluster, 128)}}}});
    // Whole lists follow the init, because a new page has seen none of the earlier changes. An
    // open spread is not kept, so it is not repeated.
    m_bridge->send(Json {{"type", "markers"}, {"features", m_markers.features()}});
    m_bridge->send(Json {{"type", "overlay"}, {"markers", m_overlay}});
    m_bridge->send(Json {{"type", "outline"}, {"outline", m_outline}});
}

void MapViewModel::onError(MapBridge::ErrorKind kind, const QString &message, bool fatal, const QString &source)
{
    // Source errors return before the fatal check, so they are logged but do not put the map into
    // failure.
    if (kind == MapBridge::ErrorKind::Source) {
        // A missing tile repeats for every tile of a source: one line per source is enough.
        if (!m_failedSources.contains(source)) {
            m_failedSources.insert(source);
            qCWarning(lcMapBridge).noquote() << "MapViewModel: source" << source << "failed:" << message;
        }
        return;
    }
    qCWarning(lcMapBridge).noquote() << "MapViewModel: map error" << kind << (fatal ? "(fatal):" : ":") << message;
    if (fatal)
        fail(Failure::Map);
}

void MapViewModel::fail(Failure failure)
{
    // Repeating the same failure emits nothing; a different one replaces it and changes the text.
    if (m_failure == failure)
        return;
    m_failure = failure;
    emit errorTextChanged();
}

QString MapViewModel::errorText() const
{
    if (m_failure == Failure::None)
        return {};
    // The text is looked up on every call rather than stored, so after a language change the
    // signal from connectBridge() is enough to refresh it.
    const S &texts = *state::requireNonNull(S::current(), "the localization object");
    switch (m_failure) {
    case Failure::RendererEnded:
        return texts.dashMapRendererEnded();
    case Failure::RootSandbox:
        return texts.dashMapRootSandbox();
    case Failure::None:
    case Failure::Map:
        break;
    }
    return texts.dashMapFailed();
}

void MapViewModel::setLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    emit loadedChanged();
}

} // namespace tolvex::map
