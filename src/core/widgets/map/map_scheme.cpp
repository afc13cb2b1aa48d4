/*
 * Serves the map page and its assets from the application's own resources under a private URL
 * scheme, and limits which requests the page may make. The scheme is registered first; the page is
 * then addressed by the URL built here, and the handler answers a GET for that host by looking the
 * path up in a fixed table. The interceptor checks URL schemes only, so web hosts stay reachable
 * while schemes outside its list are blocked.
 */
#include "core/widgets/map/map_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

Q_DECLARE_LOGGING_CATEGORY(lcMapBridge)

namespace tolvex::map {

namespace {

constexpr char kHost[] = "map";

struct PageFile
{
    const char *name;
    const char *resource;
    const char *type;
};

// Paths are compared whole and case-sensitively, so a file the page asks for needs its own row
// here or the request fails as not found.
const PageFile kFiles[] = {
    {"/index.html", ":/qt/qml/Tolvex/Core/Map/page/index.html", "text/html"},
    {"/map.js", ":/qt/qml/Tolvex/Core/Map/page/map.js", "text/javascript"},
    {"/map.css", ":/qt/qml/Tolvex/Core/Map/page/map.css", "text/css"},
    {"/maplibre-gl.mjs", ":/assets/map/maplibre-gl.mjs", "text/javascript"},
    {"/maplibre-gl-worker.mjs", ":/assets/map/maplibre-gl-worker.mjs", "text/javascript"},
    {"/maplibre-gl.css", ":/assets/map/maplibre-gl.css", "text/css"},
    {"/qwebchannel.js", ":/qtwebchannel/qwebchannel.js", "text/javascript"},
    {"/GoogleSansFlex-Medium.ttf", ":/assets/fonts/GoogleSansFlex-Medium.ttf", "font/ttf"},
    {"/MaterialSymbolsRoundedFilled.ttf", ":/assets/fonts/MaterialSymbolsRoundedFilled.ttf", "font/ttf"},
};

} // namespace

void registerMapScheme()
{
    QWebEngineUrlScheme scheme(kMapScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure and CORS-enabled: module scripts and a module worker load only from such origins.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    // WebEngine takes custom schemes only before it starts, so this has to run early in
    // application startup.
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl mapPageUrl()
{
    return QUrl(QStringLiteral("%1://%2/index.html").arg(QLatin1String(kMapScheme), QLatin1String(kHost)));
}

void MapSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() == QLatin1String(kHost) && job->requestMethod() == "GET") {
        for (const PageFile &file : kFiles) {
            // The path excludes the query, so "/index.html?load=1" still finds the "/index.html"
            // row.
            if (url.path() != QLatin1String(file.name))
                continue;
            QFile resource(QString::fromLatin1(file.resource));
            if (!resource.open(QIODevice::ReadOnly))
                break;
            // The reply is read after this function returns, so the buffer belongs to the job and
            // is deleted with it.
            auto *body = new QBuffer(job);
            body->setData(resource.readAll());
            job->reply(file.type, body);
            return;
        }
    }
    qCWarning(lcMapBridge).noquote() << "MapSchemeHandler: no page file" << url.toString();
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

bool MapRequestInterceptor::allows(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String(kMapScheme) || scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

void MapRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allows(info.requestUrl()))
        return;
    qCWarning(lcMapBridge).noquote() << "MapRequestInterceptor: blocked" << info.requestUrl().toString();
    info.block(true);
}

} // namespace tolvex::map
