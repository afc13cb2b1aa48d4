#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

namespace testhub {

/// One answer of the map files: status, content type and body.
struct MapAnswer
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

/// The base map that the hub serves under /map: the style document "/map/styles/liberty", its
/// vector tiles z0-10 of the fixture's region, a sprite and a font, all built in. The style's
/// addresses point at the hub's own origin and keep the "{key}" placeholder that a real style
/// service puts in them.
class MapFiles
{
public:
    MapFiles();

    /// Sets the origin that the style's addresses name.
    void setOrigin(const QUrl &origin);
    /// Serves the body in place of the built-in style, verbatim, so that tests can hand the
    /// client a document that is not a style; an empty body brings the built-in style back.
    void setStyle(const QByteArray &body);

    /// The answer for a GET of `path`, or nothing when the path is not one of the map's.
    std::optional<MapAnswer> answer(const QString &path) const;

private:
    QByteArray m_styleTemplate;
    QByteArray m_style;
    QByteArray m_swappedStyle;
    QHash<QString, QByteArray> m_tiles;
};

} // namespace testhub
