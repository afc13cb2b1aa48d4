#pragma once

#include <QString>
#include <QUrl>

namespace tolvex::map {

/// The scheme of the map page and its own files.
inline constexpr char kMapScheme[] = "tolvex-map";

/// The host of the map page's addresses.
inline constexpr char kMapHost[] = "map";

/// The map page's address.
inline QUrl mapPageUrl()
{
    return QUrl(QStringLiteral("%1://%2/index.html").arg(QLatin1String(kMapScheme), QLatin1String(kMapHost)));
}

} // namespace tolvex::map
