/*
 * Forwards calls from QML to the static Format helpers, filling in intl::defaultLocale() where a
 * wording language is needed. Calls that can reject their argument run inside orScriptError(),
 * which turns a C++ exception into a script error. Durations arrive as script numbers and are
 * converted by toMilliseconds() inside that guard, so its range error is reported the same way.
 */
#include "core/utils/format_qml.h"

#include "core/constant/localization/intl.h"
#include "core/utils/format.h"

#include <QJSEngine>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

/// Whole milliseconds of a script number; fractions are dropped as the wording drops them.
std::chrono::milliseconds toMilliseconds(double milliseconds)
{
    // 2^63 is the first double beyond 64-bit integers.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= 9223372036854775808.0) {
        throw std::invalid_argument("duration is not a finite 64-bit number of milliseconds");
    }
    // Truncates toward zero: 1999.9 becomes 1999 and -0.5 becomes 0. The range check has to come
    // first, because converting a double that does not fit the integer type is undefined
    // behaviour.
    return std::chrono::milliseconds(static_cast<qint64>(milliseconds));
}

} // namespace

FormatQml::FormatQml(QObject *parent)
    : QObject(parent)
{
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this,
            &FormatQml::changed);
}

template<class F>
auto FormatQml::orScriptError(F format) const -> decltype(format())
{
    try {
        return format();
    } catch (const std::exception &error) {
        // qjsEngine() gives null for an object that no script engine manages; the caller then gets
        // just the empty result below.
        if (QJSEngine *engine = qjsEngine(this)) {
            engine->throwError(QString::fromUtf8(error.what()));
        }
        // Value-initialized for the helper's return type: a null QString or an invalid QDateTime.
        return {};
    }
}

QString FormatQml::apiStandard(const QDateTime &time) const
{
    return Format::apiStandard(time);
}

QDateTime FormatQml::parseApiStandard(const QString &text) const
{
    return orScriptError([&text] { return Format::parseApiStandard(text); });
}

QString FormatQml::abbrDatetime(const QDateTime &time) const
{
    return Format::abbrDatetime(time);
}

QDateTime FormatQml::applyTimezone(const QDateTime &time, const QString &timeZone) const
{
    return Format::applyTimezone(time, timeZone);
}

QString FormatQml::relativeTime(const QDateTime &time) const
{
    return Format::relativeTime(intl::defaultLocale(), time);
}

QString FormatQml::latlngToDecimal(double latitude, double longitude) const
{
    return Format::latlngToDecimal(latitude, longitude);
}

QString FormatQml::toDirection(double course) const
{
    return orScriptError([course] { return Format::toDirection(course); });
}

QString FormatQml::fileSizeFromMegaBytes(double megaBytes) const
{
    return orScriptError([megaBytes] { return Format::fileSizeFromMegaBytes(megaBytes); });
}

QString FormatQml::timeOnly(const QVariant &time) const
{
    // Script undefined arrives as an invalid variant and null as a null one. Both are caught here,
    // since toDateTime() would make them an invalid time inside a filled optional, which is not
    // the "no time" case.
    if (time.isNull() || !time.isValid()) {
        return Format::timeOnly(std::nullopt);
    }
    return Format::timeOnly(time.toDateTime());
}

QString FormatQml::dateOnly(const QDateTime &time) const
{
    return Format::dateOnly(time);
}

QString FormatQml::durationLowerThanDay(double milliseconds) const
{
    return orScriptError([milliseconds] {
        return Format::durationLowerThanDay(intl::defaultLocale(), toMilliseconds(milliseconds));
    });
}

QString FormatQml::duration(double milliseconds) const
{
    return orScriptError(
        [milliseconds] { return Format::duration(intl::defaultLocale(), toMilliseconds(milliseconds)); });
}
