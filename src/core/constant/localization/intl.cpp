/*
 * Holds the current locale name and turns differently written locale names into forms that can be
 * compared. `verifiedLocale` combines the other helpers: it builds a list of spellings, from the
 * exact name to looser forms, and lets the caller's predicate choose. Setting the name also
 * signals the notifier, through which dependent texts learn that they are outdated.
 */
#include "core/constant/localization/intl.h"

namespace intl {
namespace {

std::optional<QString> &storedDefaultLocale()
{
    static std::optional<QString> name;
    return name;
}

/// Index of the "-" or "_" between language and region: the third character, else the fourth.
std::optional<qsizetype> separatorIndex(const QString &name)
{
    const auto isSeparator = [&name](qsizetype index) {
        return name.size() > index && (name.at(index) == u'-' || name.at(index) == u'_');
    };
    if (isSeparator(2))
        return 2;
    if (isSeparator(3))
        return 3;
    return std::nullopt;
}

} // namespace

QString defaultLocale()
{
    auto &name = storedDefaultLocale();
    if (!name)
        name = QStringLiteral("en_US");
    return *name;
}

void setDefaultLocale(const QString &localeName)
{
    storedDefaultLocale() = localeName;
    // Emitted after the store, so a directly connected handler that calls `defaultLocale` reads
    // the new name.
    emit DefaultLocaleNotifier::instance().defaultLocaleSet();
}

DefaultLocaleNotifier &DefaultLocaleNotifier::instance()
{
    static DefaultLocaleNotifier notifier;
    return notifier;
}

QString canonicalizedLocale(const QString &localeName)
{
    if (localeName == u"C")
        return QStringLiteral("en_ISO");
    const auto separator = separatorIndex(localeName);
    // Short names pass unchanged even with a separator, so "en_U" keeps its form.
    if (localeName.size() <= 4 || !separator)
        return localeName;
    const QString region = localeName.mid(*separator + 1);
    // The length test tells a country from a longer part: "fil-ph" becomes "fil_PH", while in
    // "zh-Hans" the four-letter part keeps its case and gives "zh_Hans".
    return localeName.left(*separator) + u'_' + (region.size() < 4 ? region.toUpper() : region);
}

QString shortLocale(const QString &localeName)
{
    if (localeName == u"invalid")
        return QStringLiteral("in");
    if (localeName.size() < 2)
        return localeName;
    if (const auto separator = separatorIndex(localeName))
        return localeName.left(*separator).toLower();
    // Without a separator, up to three characters count as a language code and are lower-cased; a
    // longer name is returned untouched.
    return localeName.size() > 3 ? localeName : localeName.toLower();
}

QString swappedLocale(const QString &localeName)
{
    static const std::pair<QStringView, QStringView> pairs[] = {
        {u"iw", u"he"}, {u"fil", u"tl"}, {u"id", u"in"}, {u"no", u"nb"}};
    // Compares whole names, so "iw" gives "he" but "iw_IL" comes back unchanged.
    for (const auto &[first, second] : pairs) {
        if (localeName == first)
            return second.toString();
        if (localeName == second)
            return first.toString();
    }
    return localeName;
}

std::optional<QString> verifiedLocale(const QString &localeName,
                                      const std::function<bool(const QString &)> &isAvailable)
{
    const QString canonical = canonicalizedLocale(localeName);
    const QString shortForm = shortLocale(localeName);
    // The order decides which catalogue wins when several fit. With just "nb" available, "no_NO"
    // fails as itself, as canonical form, as "no" and as the swapped full name, then matches when
    // "no" is swapped to "nb".
    for (const QString &candidate : {localeName, canonical, shortForm, swappedLocale(localeName),
                                     swappedLocale(shortForm), swappedLocale(canonical)}) {
        if (isAvailable(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace intl
