/*
 * Registers the map page's scheme at load time, answers requests for it from a fixed table of
 * resources and filters what the page may request. The two classes check different things: the
 * interceptor looks at the scheme alone, while the handler also wants the right host, a GET and a
 * listed path. An address under the map scheme with a wrong host therefore passes the filter and
 * is then answered as not found.
 */
#include "core/widgets/web_map/map_scheme.h"

#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

Q_LOGGING_CATEGORY(lcWebMap, "tolvex.map")

namespace tolvex::map {

namespace {

struct PageFile
{
    const char *name;
    const char *resource;
    const char *type;
};

// A page file is reachable only through an entry here, and its type is sent as the reply's content
// type.
const PageFile kFiles[] = {
    {"/index.html", ":/qt/qml/Tolvex/Core/WebMap/page/index.html", "text/html"},
    {"/map.js", ":/qt/qml/Tolvex/Core/WebMap/page/map.js", "text/javascript"},
    {"/map.css", ":/qt/qml/Tolvex/Core/WebMap/page/map.css", "text/css"},
    {"/maplibre-gl.mjs", ":/assets/map/maplibre-gl.mjs", "text/javascript"},
    {"/maplibre-gl-worker.mjs", ":/assets/map/maplibre-gl-worker.mjs", "text/javascript"},
    {"/maplibre-gl.css", ":/assets/map/maplibre-gl.css", "text/css"},
    {"/qwebchannel.js", ":/qtwebchannel/qwebchannel.js", "text/javascript"},
    {"/GoogleSansFlex-Medium.ttf", ":/assets/fonts/GoogleSansFlex-Medium.ttf", "font/ttf"},
    {"/MaterialSymbolsRoundedFilled.ttf", ":/assets/fonts/MaterialSymbolsRoundedFilled.ttf", "font/ttf"},
};

/// Qt WebEngine takes a scheme only before its first web profile, which may come with the first
/// web view; the library registers the map page's scheme as it loads, before any view can exist.
void registerMapScheme()
{
    QWebEngineUrlScheme scheme(kMapScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure and CORS-enabled: module scripts and a module worker load only from such origins.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}
Q_CONSTRUCTOR_FUNCTION(registerMapScheme)

} // namespace

void MapSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() == QLatin1String(kMapHost) && job->requestMethod() == "GET") {
        for (const PageFile &file : kFiles) {
            // The match is exact and leaves out the query: "/map.js?x=1" finds map.js, but "/"
            // does not find index.html.
            if (url.path() != QLatin1String(file.name))
                continue;
            QFile resource(QString::fromLatin1(file.resource));
            if (!resource.open(QIODevice::ReadOnly))
                break;
            // reply() does not take ownership of the device and reads it after this method has
            // returned, so the bytes move from the local file into a buffer that lives as long as
            // the job.
            auto *body = new QBuffer(job);
            body->setData(resource.readAll());
            job->reply(file.type, body);
            return;
        }
    }
    qCWarning(lcWebMap).noquote() << "MapSchemeHandler: no page file" << url.toString();
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

bool MapRequestInterceptor::allows(const QUrl &url)
{
    // QUrl keeps schemes in lower case, so plain comparison is enough.
    const QString scheme = url.scheme();
    return scheme == QLatin1String(kMapScheme) || scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

void MapRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allows(info.requestUrl()))
        return;
    qCWarning(lcWebMap).noquote() << "MapRequestInterceptor: blocked" << info.requestUrl().toString();
    info.block(true);
}

} // namespace tolvex::map
