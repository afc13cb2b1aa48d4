#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

/// The texts that operators read, made from values, and the service's date-time texts read back.
/// Dates and times follow the current locale name (intl::defaultLocale()); relative times and
/// durations are worded in the language passed in; compass words and "unknown" come from
/// S::current(). Everything answers at once and holds no state.
class Format
{
public:
    Format() = delete;

    /// "yyyy-MM-dd HH:mm:ss" of the time's own calendar fields (local or UTC, never converted).
    static QString apiStandard(const QDateTime &time);

    /// Reads "yyyy-MM-dd HH:mm:ss", exactly or else leniently (other separators, any field
    /// widths), as a local time, or a UTC time when `utc`. Throws std::invalid_argument("dateString
    /// is null") for no text and FormatException for a text of another form or with characters
    /// after the seconds.
    static QDateTime parseApiStandard(const std::optional<QString> &text, bool utc = false);

    /// Abbreviated weekday, month and day, the year only when it is not the year of `now`, a
    /// blank and the 24-hour time: "Tue, Mar 5 14:03:09", "Tue, Mar 5, 2024 14:03:09".
    static QString abbrDatetime(const QDateTime &time, const QDateTime &now = QDateTime::currentDateTime());

    /// The time moved by the first offset in `timeZone`, minutes included: "+05:30" and "+0530"
    /// move by 5 hours 30 minutes, "-03:30" back by 3 hours 30 minutes, "GMT-3" back by 3 hours;
    /// unchanged when there is no readable offset.
    static QDateTime applyTimezone(const QDateTime &time, const std::optional<QString> &timeZone);

    /// The time relative to `now` in sentence case, worded in `language` (a locale name or
    /// language code; English for a language without a wording): "5 minutes ago", "Yesterday".
    static QString relativeTime(const QString &language, const QDateTime &time,
                                const QDateTime &now = QDateTime::currentDateTime());

    /// The shortest plain decimal text that reads back as the same double, with at least one
    /// decimal and independent of the locale: 45 gives "45.0", 100000 gives "100000.0", -0.0005
    /// gives "-0.0005".
    static QString decimal(double value);

    /// "latitude, longitude", each the shortest text that reads back as the same double, with at
    /// least one decimal: "22.0, -0.5".
    static QString latlngToDecimal(double latitude, double longitude);

    /// The word of the nearest of the eight compass points of a course in degrees; a course on a
    /// boundary goes to the next point clockwise. Throws std::invalid_argument for a course that
    /// is not finite.
    static QString toDirection(double course);

    /// The size in the largest unit of powers of 1024 below which it stays, with two decimals:
    /// 1.5 gives "1.50 MB", 0 gives "0 B". Throws std::invalid_argument for a number that is not
    /// finite or a size beyond 64-bit bytes.
    static QString fileSizeFromMegaBytes(double megaBytes);

    /// "HH:mm:ss", or the localized word for unknown when there is no time.
    static QString timeOnly(const std::optional<QDateTime> &time);

    /// Weekday, month, day and year: "Tue, Mar 5, 2024".
    static QString dateOnly(const QDateTime &time);

    /// The duration in full words, days as the largest unit: "1 day 1 hour 1 minute 1 second".
    static QString durationLowerThanDay(const QString &language, std::chrono::milliseconds duration);

    /// The duration in short words, weeks as the largest unit: "1 w 1 d 1 h 1 min 1 s".
    static QString duration(const QString &language, std::chrono::milliseconds duration);
};
