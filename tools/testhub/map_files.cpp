/*
 * Answers requests for the base map from built-in resources. The constructor loads the style
 * template and decodes the tiles once, while sprites and the font are read anew for each request.
 * setOrigin has to run before the built-in style is served, since the style stays empty until
 * then.
 */
#include "testhub/map_files.h"

#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace testhub {

namespace {

QByteArray readResource(const QString &path)
{
    // A missing resource ends the process, so callers pass only names known to be built in.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the test hub's map resource %s is missing", qPrintable(path));
    return file.readAll();
}

// The capture leaves out the suffix to match the keys of tiles.json: "/map/tiles/3/4/2.pbf" looks
// up "3/4/2".
const QRegularExpression kTilePath(QStringLiteral("^/map/tiles/(\\d+/\\d+/\\d+)\\.pbf$"));
// Admits just four file names, which keeps a request from reaching readResource with an arbitrary
// one.
const QRegularExpression kSpritePath(QStringLiteral("^/map/sprite/(sprite(?:@2x)?)\\.(json|png)$"));

} // namespace

MapFiles::MapFiles()
    : m_styleTemplate(readResource(QStringLiteral(":/testhub/map/style.json")))
{
    const auto tiles = nlohmann::json::parse(readResource(QStringLiteral(":/testhub/map/tiles.json")).toStdString());
    for (const auto &[key, base64] : tiles.items())
        m_tiles.insert(QString::fromStdString(key),
            QByteArray::fromBase64(QByteArray::fromStdString(base64.get<std::string>())));
}

void MapFiles::setOrigin(const QUrl &origin)
{
    // Starts from the untouched template, so a second call still finds the "{origin}" marks to
    // replace.
    m_style = m_styleTemplate;
    m_style.replace("{origin}", origin.toString(QUrl::FullyEncoded).toUtf8());
}

void MapFiles::setStyle(const QByteArray &body)
{
    m_swappedStyle = body;
}

std::optional<MapAnswer> MapFiles::answer(const QString &path) const
{
    if (path == QLatin1String("/map/styles/liberty"))
        return MapAnswer {200, "application/json", m_swappedStyle.isEmpty() ? m_style : m_swappedStyle};
    if (const auto tile = kTilePath.match(path); tile.hasMatch()) {
        const auto found = m_tiles.constFind(tile.captured(1));
        // A well-formed tile path without a tile gets a 404 here; nothing is returned only for
        // paths outside the map.
        if (found == m_tiles.cend())
            return MapAnswer {404, "text/plain", "Not Found"};
        return MapAnswer {200, "application/x-protobuf", *found};
    }
    if (const auto sprite = kSpritePath.match(path); sprite.hasMatch()) {
        const bool json = sprite.captured(2) == QLatin1String("json");
        return MapAnswer {200, json ? "application/json" : "image/png",
            readResource(QStringLiteral(":/testhub/map/%1.%2").arg(sprite.captured(1), sprite.captured(2)))};
    }
    if (path == QLatin1String("/map/fonts/GoogleSansFlex-Regular.ttf"))
        return MapAnswer {200, "font/ttf", readResource(QStringLiteral(":/testhub/fonts/GoogleSansFlex-Regular.ttf"))};
    return std::nullopt;
}

} // namespace testhub
