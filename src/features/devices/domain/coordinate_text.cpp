/*
 * Formats a latitude/longitude pair either as sexagesimal text or as a web map search link,
 * without checking that the values are in range.
 */
#include "features/devices/domain/coordinate_text.h"

#include "core/utils/format.h"

#include <QUrlQuery>

#include <cmath>

namespace tolvex::devices {

namespace {

QString part(double value)
{
    // Works in hundredths of a second, 360000 to the degree, so the later divisions are exact
    // integer ones. 29.51 gives 10623600: 29 degrees, 1770 % 60 = 30 minutes, 106236 % 60 = 36
    // seconds, fraction 00.
    const long long hundredths = std::llround(std::fabs(value) * 360000.0);
    const long long degrees = hundredths / 360000;
    const long long minutes = hundredths / 6000 % 60;
    const long long seconds = hundredths / 100 % 60;
    const long long fraction = hundredths % 100;
    return QStringLiteral("%1° %2' %3.%4\"")
        .arg(degrees)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(fraction, 2, 10, QLatin1Char('0'));
}

} // namespace

QString sexagesimalText(double latitude, double longitude)
{
    // part() drops the sign, so the hemisphere letter alone carries it; zero reads as N and E.
    return part(latitude) + (latitude >= 0 ? QStringLiteral(" N, ") : QStringLiteral(" S, "))
        + part(longitude) + (longitude >= 0 ? QStringLiteral(" E") : QStringLiteral(" W"));
}

QUrl webMapSearchUrl(double latitude, double longitude)
{
    QUrl url(QStringLiteral("https://www.google.com/maps/search/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    query.addQueryItem(
        QStringLiteral("query"), Format::decimal(latitude) + QLatin1Char(',') + Format::decimal(longitude));
    url.setQuery(query);
    return url;
}

} // namespace tolvex::devices
