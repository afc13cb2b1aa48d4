/*
 * Turns a signed time difference into words: worded() picks the largest unit that fits at least
 * once, then looks up how the language expresses that count. Each language is a constant Wording
 * with a suffix table indexed by Unit and a list of fixed phrases, which win over number plus
 * suffix. The Unit enumerators, kUnitLengths and every suffix table share one order, so adding or
 * moving a unit means changing all of them together.
 */
#include "core/utils/relative_time_text.h"

#include "core/utils/language_table.h"

#include <array>
#include <cstdlib>
#include <span>

namespace relative_time_text {
namespace {

using namespace std::chrono_literals;

// Longest first, because worded() stops at the first unit that fits. UnitCount only sizes the
// tables.
enum Unit { Year, Month, Week, Day, Hour, Minute, Second, UnitCount };

constexpr std::array<std::chrono::milliseconds, UnitCount> kUnitLengths{
    365 * 24h, 30 * 24h, 7 * 24h, 24h, 1h, 1min, 1s,
};

struct Suffixes
{
    QStringView past;
    QStringView future;
    // The suffixes for a count of exactly 1 where the language has a singular; empty otherwise.
    QStringView pastOne;
    QStringView futureOne;
};

// Used instead of number and suffix when unit and count both match exactly: {Day, 2} covers 48
// hours up to just under 72.
struct Phrase
{
    Unit unit;
    qint64 count;
    QStringView past;
    QStringView future;
};

// The views and the span own nothing; they point at literals and arrays with static storage, and a
// new language must do the same.
struct Wording
{
    QStringView languageCode;
    QStringView futurePrefix;
    std::array<Suffixes, UnitCount> suffixes;
    std::span<const Phrase> phrases;
};

constexpr Phrase kEnglishPhrases[]{
    {Second, 0, u"now", u"now"},
    {Day, 1, u"yesterday", u"tomorrow"},
    {Week, 1, u"last week", u"next week"},
    {Month, 1, u"last month", u"next month"},
    {Year, 1, u"last year", u"next year"},
};

// Years down to days need no singular, as the phrases above already take their count of 1. Hours,
// minutes and seconds have no such phrase.
constexpr Wording kEnglish{
    u"en",
    u"in ",
    {{
        {u" years ago", u" years", {}, {}},
        {u" months ago", u" months", {}, {}},
        {u" weeks ago", u" weeks", {}, {}},
        {u" days ago", u" days", {}, {}},
        {u" hours ago", u" hours", u" hour ago", u" hour"},
        {u" minutes ago", u" minutes", u" minute ago", u" minute"},
        {u" seconds ago", u" seconds", u" second ago", u" second"},
    }},
    kEnglishPhrases,
};

constexpr Phrase kTurkishPhrases[]{
    {Second, 0, u"şimdi", u"şimdi"},
    {Day, 1, u"dün", u"yarın"},
    {Day, 2, u"evvelsi gün", u"öbür gün"},
    {Week, 1, u"geçen hafta", u"gelecek hafta"},
    {Month, 1, u"geçen ay", u"gelecek ay"},
    {Year, 1, u"geçen yıl", u"gelecek yıl"},
};

// The noun keeps one form after a number, so the singular fields stay empty and a count of 1 uses
// the ordinary suffix: "1 saat önce".
constexpr Wording kTurkish{
    u"tr",
    {},
    {{
        {u" yıl önce", u" yıl sonra", {}, {}},
        {u" ay önce", u" ay sonra", {}, {}},
        {u" hafta önce", u" hafta sonra", {}, {}},
        {u" gün önce", u" gün sonra", {}, {}},
        {u" saat önce", u" saat sonra", {}, {}},
        {u" dakika önce", u" dakika sonra", {}, {}},
        {u" saniye önce", u" saniye sonra", {}, {}},
    }},
    kTurkishPhrases,
};

constexpr Phrase kChinesePhrases[]{
    {Second, 0, u"现在", u"现在"},
    {Day, 1, u"昨天", u"明天"},
    {Day, 2, u"前天", u"后天"},
    {Week, 1, u"上周", u"下周"},
    {Month, 1, u"上个月", u"下个月"},
    {Year, 1, u"去年", u"明年"},
};

constexpr Wording kChinese{
    u"zh",
    {},
    {{
        {u"年前", u"年后", {}, {}},
        {u"个月前", u"个月后", {}, {}},
        {u"周前", u"周后", {}, {}},
        {u"天前", u"天后", {}, {}},
        {u"小时前", u"小时后", {}, {}},
        {u"分钟前", u"分钟后", {}, {}},
        {u"秒钟前", u"秒钟后", {}, {}},
    }},
    kChinesePhrases,
};

} // namespace

QString worded(const QString &languageCode, std::chrono::milliseconds difference)
{
    const bool future = difference.count() >= 0;
    const std::chrono::milliseconds magnitude{std::llabs(difference.count())};
    // These defaults remain when not even one second fits, and they match the {Second, 0} phrase
    // of each language.
    Unit unit = Second;
    qint64 count = 0;
    for (int candidate = Year; candidate < UnitCount; ++candidate) {
        // Integer division drops the remainder: 13 days give 1 week, worded "last week", and 360
        // days give 12 months because a year needs 365.
        const qint64 whole = magnitude / kUnitLengths[candidate];
        if (whole >= 1) {
            unit = static_cast<Unit>(candidate);
            count = whole;
            break;
        }
    }

    // kEnglish must stay first, since the first entry is the fallback.
    const Wording &wording = entryForLanguage(languageCode, {&kEnglish, &kTurkish, &kChinese});
    for (const Phrase &phrase : wording.phrases) {
        if (phrase.unit == unit && phrase.count == count) {
            return (future ? phrase.future : phrase.past).toString();
        }
    }
    const Suffixes &suffixes = wording.suffixes[unit];
    QStringView suffix = future ? suffixes.future : suffixes.past;
    const QStringView singular = future ? suffixes.futureOne : suffixes.pastOne;
    if (count == 1 && !singular.isEmpty()) {
        suffix = singular;
    }
    // Three hours ahead in English joins "in ", "3" and " hours".
    QString text = future ? wording.futurePrefix.toString() : QString();
    return text.append(QString::number(count)).append(suffix);
}

} // namespace relative_time_text
