#pragma once

#include "core/widgets/map/map_page.h"

#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace tolvex::map {

/// Serves the map page, MapLibre, the web channel script and the page's fonts from the
/// application's resources; every other name answers "not found".
class MapSchemeHandler final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

/// Lets the map page load only its own files and http(s) addresses (tiles, sprites, fonts of the
/// style); data and blob addresses stay, as MapLibre makes its images and workers from them.
class MapRequestInterceptor final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    /// Whether the page may load `url`.
    static bool allows(const QUrl &url);
};

} // namespace tolvex::map
