#include "core/utils/format.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/utils/duration_text.h"
#include "core/utils/format_exception.h"
#include "core/utils/language_table.h"
#include "core/utils/relative_time_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

const QString kApiPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

/// The CLDR patterns of the skeletons "MMMEd", "yMMMEd" and "Hms" of a language, written in
/// QDateTime's pattern letters.
struct DatePatterns
{
    QStringView languageCode;
    QStringView monthDayWeekday;
    QStringView yearMonthDayWeekday;
    QStringView time;
};

constexpr DatePatterns kEnglishPatterns{u"en", u"ddd, MMM d", u"ddd, MMM d, yyyy", u"HH:mm:ss"};
constexpr DatePatterns kTurkishPatterns{u"tr", u"d MMM ddd", u"d MMM yyyy ddd", u"HH:mm:ss"};
constexpr DatePatterns kChinesePatterns{u"zh", u"M月d日ddd", u"yyyy年M月d日ddd", u"HH:mm:ss"};

const DatePatterns &currentPatterns()
{
    return entryForLanguage(intl::shortLocale(intl::defaultLocale()),
                            {&kEnglishPatterns, &kTurkishPatterns, &kChinesePatterns});
}

/// Formats in the language of the current locale name.
QString formatInCurrentLocale(const QDateTime &time, QStringView pattern)
{
    return QLocale(intl::defaultLocale()).toString(time, pattern.toString());
}

/// The words of `text` (split at blanks, ".", "/", "_", "\" and "-", and before capitals unless
/// it is all upper case) lower-cased, the first one capitalised, joined with single blanks.
QString sentenceCase(const QString &text)
{
    static const QString separators = QStringLiteral(" ./_\\-");
    const bool allUpper = text == text.toUpper();
    QStringList words;
    QString word;
    for (const QChar c : text) {
        const bool separator = separators.contains(c);
        if ((separator || (!allUpper && c >= u'A' && c <= u'Z')) && !word.isEmpty()) {
            words.append(word.toLower());
            word.clear();
        }
        if (!separator) {
            word.append(c);
        }
    }
    if (!word.isEmpty()) {
        words.append(word.toLower());
    }
    if (words.isEmpty()) {
        return {};
    }
    words.first().replace(0, 1, words.first().at(0).toUpper());
    return words.join(u' ');
}

/// Reads the six numeric fields of the service's pattern. Strictly: each field with the width
/// of the pattern and the pattern's literals between them; leniently: any number of digits and
/// any run of other characters between them. Characters after the seconds are always an error.
QDateTime readApiFields(const QString &text, bool lenient, bool utc)
{
    static constexpr std::array<int, 6> widths{4, 2, 2, 2, 2, 2};
    static constexpr std::array<char16_t, 5> literals{u'-', u'-', u' ', u':', u':'};
    const auto fail = [&text] {
        return FormatException(
            QStringLiteral("Trying to read %1 from %2").arg(kApiPattern, text).toStdString());
    };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

    std::array<int, 6> fields{};
    qsizetype position = 0;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            const qsizetype literalStart = position;
            while (position < text.size() && !isDigit(text.at(position)) && (lenient || position == literalStart)) {
                ++position;
            }
            if (!lenient && (position == literalStart || text.at(literalStart) != literals[index - 1])) {
                throw fail();
            }
        }
        const qsizetype digitsStart = position;
        while (position < text.size() && isDigit(text.at(position))
               && (lenient || position - digitsStart < widths[index])) {
            ++position;
        }
        const qsizetype digits = position - digitsStart;
        if (digits == 0 || (!lenient && digits != widths[index]) || digits > 9) {
            throw fail();
        }
        fields[index] = text.mid(digitsStart, digits).toInt();
    }
    if (position != text.size()) {
        throw FormatException(
            QStringLiteral("Characters remaining after date parsing in %1").arg(text).toStdString());
    }

    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (!date.isValid() || !time.isValid()) {
        throw FormatException(QStringLiteral("Error parsing %1, invalid date-time value").arg(text).toStdString());
    }
    return utc ? QDateTime(date, time, QTimeZone::utc()) : QDateTime(date, time);
}

/// The shortest decimal text that reads back as `value`, with at least one digit after the
/// point, in exponent form only below 1e-6 or from 1e21 upwards in magnitude.
QString shortestDecimal(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    }
    if (value == 0) {
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    }
    // Scientific form gives the shortest digits and the decimal exponent: "-1.2345e+02". Qt's
    // own conversion, since the standard library's for floating point is missing from the
    // oldest macOS the bundle runs on.
    const QString scientific = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits = scientific.left(e);
    const QString sign = digits.startsWith(u'-') ? QStringLiteral("-") : QString();
    digits.remove(u'-').remove(u'.');

    const double magnitude = std::fabs(value);
    if (magnitude < 1e-6 || magnitude >= 1e21) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1) {
            mantissa += u'.' + digits.mid(1);
        }
        return sign + mantissa + u'e' + (exponent > 0 ? QStringLiteral("+") : QString())
            + QString::number(exponent);
    }
    if (exponent < 0) {
        return sign + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    }
    const qsizetype integerDigits = exponent + 1;
    if (digits.size() <= integerDigits) {
        return sign + digits + QString(integerDigits - digits.size(), u'0') + QStringLiteral(".0");
    }
    return sign + digits.left(integerDigits) + u'.' + digits.mid(integerDigits);
}

} // namespace

QString Format::apiStandard(const QDateTime &time)
{
    return QLocale::c().toString(time, kApiPattern);
}

QDateTime Format::parseApiStandard(const std::optional<QString> &text, bool utc)
{
    if (!text) {
        throw std::invalid_argument("dateString is null");
    }
    try {
        return readApiFields(*text, false, utc);
    } catch (const FormatException &) {
        return readApiFields(*text, true, utc);
    }
}

QString Format::abbrDatetime(const QDateTime &time, const QDateTime &now)
{
    const DatePatterns &patterns = currentPatterns();
    const QStringView date
        = time.date().year() == now.toLocalTime().date().year() ? patterns.monthDayWeekday : patterns.yearMonthDayWeekday;
    return formatInCurrentLocale(time, date.toString().append(u' ').append(patterns.time));
}

QDateTime Format::applyTimezone(const QDateTime &time, const std::optional<QString> &timeZone)
{
    // An optional sign, then hours with minutes after a colon, four digits read as hours and
    // minutes (the service's "+0530"), or a run of digits read as whole hours.
    static const QRegularExpression offset(
        QStringLiteral("([+-]?)(?:([0-9]+):([0-9]{2})(?![0-9])|([0-9]{2})([0-9]{2})(?![0-9])|([0-9]+))"));
    if (!timeZone || timeZone->isEmpty()) {
        return time;
    }
    const QRegularExpressionMatch match = offset.match(*timeZone);
    if (!match.hasMatch()) {
        return time;
    }
    const bool wholeHours = match.hasCaptured(6);
    bool fits = false;
    const qint64 hours = match.captured(wholeHours ? 6 : match.hasCaptured(2) ? 2 : 4).toLongLong(&fits);
    const int minutes = wholeHours ? 0 : match.captured(match.hasCaptured(3) ? 3 : 5).toInt();
    qint64 seconds = 0;
    if (!fits || minutes >= 60 || qMulOverflow(hours, qint64(3600), &seconds)
        || qAddOverflow(seconds, qint64(minutes) * 60, &seconds)) {
        return time;
    }
    const QDateTime moved = time.addSecs(match.captured(1) == u'-' ? -seconds : seconds);
    return moved.isValid() ? moved : time;
}

QString Format::relativeTime(const QString &language, const QDateTime &time, const QDateTime &now)
{
    const std::chrono::milliseconds difference{now.msecsTo(time)};
    return sentenceCase(relative_time_text::worded(intl::shortLocale(language), difference));
}

QString Format::decimal(double value)
{
    return shortestDecimal(value);
}

QString Format::latlngToDecimal(double latitude, double longitude)
{
    return shortestDecimal(latitude) + QStringLiteral(", ") + shortestDecimal(longitude);
}

QString Format::toDirection(double course)
{
    if (!std::isfinite(course)) {
        throw std::invalid_argument("course is not finite");
    }
    double reduced = std::fmod(course, 360.0);
    if (reduced < 0) {
        reduced += 360.0;
    }
    static constexpr std::array<QString (S::*)() const, 8> points{
        &S::commonNorth, &S::commonNortheast, &S::commonEast, &S::commonSoutheast,
        &S::commonSouth, &S::commonSouthwest, &S::commonWest, &S::commonNorthwest,
    };
    const long index = std::lround(reduced / 45.0) % 8;
    return (S::current()->*points[static_cast<std::size_t>(index)])();
}

QString Format::fileSizeFromMegaBytes(double megaBytes)
{
    const double bytes = std::trunc(megaBytes * 1024.0 * 1024.0);
    // 2^63 is the first double beyond 64-bit integers.
    if (!std::isfinite(bytes) || std::fabs(bytes) >= 9223372036854775808.0) {
        throw std::invalid_argument("file size is not a finite 64-bit number of bytes");
    }
    const auto whole = static_cast<qint64>(bytes);
    if (whole < 1024) {
        return QString::number(whole) + QStringLiteral(" B");
    }
    static const std::array<QString, 6> units{
        QStringLiteral(" KB"), QStringLiteral(" MB"), QStringLiteral(" GB"),
        QStringLiteral(" TB"), QStringLiteral(" PB"), QStringLiteral(" EB"),
    };
    // Power p of 1024 with 1024^p <= bytes < 1024^(p+1), p from 1 (KB) to 6 (EB).
    int power = 1;
    while (power < 6 && whole >= qint64(1) << (10 * (power + 1))) {
        ++power;
    }
    const double quotient = static_cast<double>(whole) / static_cast<double>(qint64(1) << (10 * power));
    return QString::number(quotient, 'f', 2) + units[power - 1];
}

QString Format::timeOnly(const std::optional<QDateTime> &time)
{
    if (!time) {
        return S::current()->commonUnknown();
    }
    return formatInCurrentLocale(*time, currentPatterns().time);
}

QString Format::dateOnly(const QDateTime &time)
{
    return formatInCurrentLocale(time, currentPatterns().yearMonthDayWeekday);
}

QString Format::durationLowerThanDay(const QString &language, std::chrono::milliseconds duration)
{
    return duration_text::worded(intl::shortLocale(language), duration, duration_text::Style::FullUpToDays);
}

QString Format::duration(const QString &language, std::chrono::milliseconds duration)
{
    return duration_text::worded(intl::shortLocale(language), duration, duration_text::Style::ShortUpToWeeks);
}
