/*
 * Splits a duration into units and joins their counts with words from a per-language table. The
 * style chooses the word set, the spacer and the largest unit. One loop then takes each unit out
 * of what the larger ones left.
 */
#include "core/utils/duration_text.h"

#include "core/utils/language_table.h"

#include <QStringList>

#include <array>

namespace duration_text {
namespace {

using namespace std::chrono_literals;

// The order is shared: these values index the unit lengths and both word lists, and the loop
// relies on them running from largest to smallest.
enum Unit { Week, Day, Hour, Minute, Second, UnitCount };

constexpr std::array<std::chrono::milliseconds, UnitCount> kUnitLengths{7 * 24h, 24h, 1h, 1min, 1s};

struct Words
{
    QStringView languageCode;
    std::array<QStringView, UnitCount> full;
    std::array<QStringView, UnitCount> shortForm;
    QStringView fullSpacer;
    // English full words take a plural "s" unless the count is exactly 1.
    bool pluralS;
};

constexpr Words kEnglish{
    u"en", {u"week", u"day", u"hour", u"minute", u"second"}, {u"w", u"d", u"h", u"min", u"s"}, u" ", true,
};
constexpr Words kTurkish{
    u"tr", {u"hafta", u"gün", u"saat", u"dakika", u"saniye"}, {u"h", u"g", u"s", u"d", u"s"}, u" ", false,
};
constexpr Words kChinese{
    u"zh", {u"周", u"天", u"小时", u"分钟", u"秒"}, {u"周", u"天", u"小时", u"分钟", u"秒"}, {}, false,
};

} // namespace

QString worded(const QString &languageCode, std::chrono::milliseconds duration, Style style)
{
    const Words &words = entryForLanguage(languageCode, {&kEnglish, &kTurkish, &kChinese});
    const bool full = style == Style::FullUpToDays;
    const QStringView spacer = full ? words.fullSpacer : QStringView(u" ");

    const QString sign = duration < 0ms ? QStringLiteral("-") : QString();
    // The split works on the magnitude, and the sign goes once before the whole text: -90 s gives
    // "-1 min 30 s" in the short English style.
    std::chrono::milliseconds rest = duration < 0ms ? -duration : duration;
    QStringList parts;
    for (int unit = full ? Day : Week; unit < UnitCount; ++unit) {
        // For 9 days and 1 hour in the short style, weeks take 1 and leave 49 h, days take 2 and
        // leave 1 h, and hours take 1.
        const qint64 count = rest / kUnitLengths[unit];
        rest -= count * kUnitLengths[unit];
        // Units with a zero count are left out, except seconds when nothing else was written, so a
        // zero duration reads "0 s" instead of being empty.
        if (count == 0 && !(unit == Second && parts.isEmpty())) {
            continue;
        }
        QString part = QString::number(count).append(spacer).append((full ? words.full : words.shortForm)[unit]);
        if (full && words.pluralS && count != 1) {
            part += u's';
        }
        parts.append(part);
    }
    return sign + parts.join(u' ');
}

} // namespace duration_text
