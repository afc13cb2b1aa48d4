#pragma once

#include <QString>
#include <QUrl>

namespace tolvex::devices {

/// A position as degrees, minutes and seconds with hundredths: "41° 01' 00.00\" N, 29° 00' 00.00\" E".
/// The absolute value is rounded once to hundredths of a second and then split, so a value just
/// below a whole minute carries into it instead of reading 59.100 seconds.
QString sexagesimalText(double latitude, double longitude);

/// The public web map search for a position: query keys `api` (1) and `query` ("lat,lon" as
/// plain decimals whatever the locale), encoded by QUrlQuery.
QUrl webMapSearchUrl(double latitude, double longitude);

} // namespace tolvex::devices
