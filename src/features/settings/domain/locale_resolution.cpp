/*
 * Matches locales against the supported list and supplies their display names. A system locale
 * goes through ever looser comparisons and always ends in some locale, while a saved tag must
 * match exactly or yields none, leaving the fallback to the caller. The name tables are keyed by
 * the same tags that LocaleId::toString() gives, so a newly supported locale needs entries in them
 * too.
 */
#include "features/settings/domain/locale_resolution.h"

#include "core/constant/localization/generated/l10n.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <functional>

namespace tolvex::settings {

namespace {

// Makes a missing code and an empty one compare equal.
QString code(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// The first match in list order wins, so the order of the supported locales decides between
// equally good candidates.
std::optional<LocaleId> firstWhere(const QList<LocaleId> &locales, const std::function<bool(const LocaleId &)> &test)
{
    const auto found = std::find_if(locales.begin(), locales.end(), test);
    return found == locales.end() ? std::nullopt : std::optional(*found);
}

} // namespace

LocaleId defaultLocale()
{
    return {QStringLiteral("en"), std::nullopt, QStringLiteral("US")};
}

QList<LocaleId> supportedLocales()
{
    return AppLocalizationDelegate().supportedLocales();
}

LocaleId resolveLocale(const LocaleId &platform, const QList<LocaleId> &supported)
{
    const QString language = platform.languageCode;
    const QString script = code(platform.scriptCode);
    const QString country = code(platform.countryCode);
    // Each later step runs only while nothing is found. For en_GB the exact and the country steps
    // fail, and the language step gives en_US.
    std::optional<LocaleId> found = firstWhere(supported, [&](const LocaleId &l) {
        return l.languageCode == language && code(l.scriptCode) == script && code(l.countryCode) == country;
    });
    // Skipped without a script: an empty script would equal that of every locale lacking one, and
    // the first of the same language would win before the country was compared.
    if (!found && !script.isEmpty()) {
        found = firstWhere(supported, [&](const LocaleId &l) {
            return l.languageCode == language && code(l.scriptCode) == script;
        });
    }
    // This is the step that takes zh_Hans_CN to zh_CN, whose entry has no script.
    if (!found && !country.isEmpty()) {
        found = firstWhere(supported, [&](const LocaleId &l) {
            return l.languageCode == language && code(l.countryCode) == country;
        });
    }
    if (!found)
        found = firstWhere(supported, [&](const LocaleId &l) { return l.languageCode == language; });
    // Another language of a supported country: es_US gives en_US. Turkish is listed without a
    // country, so ku_TR finds nothing here and takes the first supported locale.
    if (!found && !country.isEmpty())
        found = firstWhere(supported, [&](const LocaleId &l) { return code(l.countryCode) == country; });
    // value() covers an empty list, where there is no first locale to take.
    return found ? *found : supported.value(0, defaultLocale());
}

std::optional<LocaleId> confirmedSavedLocale(const QString &stored, const QList<LocaleId> &supported)
{
    qDebug().noquote() << "savedLocale: " + stored;
    // The whole tag is compared, case and separator included: "en-US" or "tr_TR" finds nothing.
    const std::optional<LocaleId> found =
        firstWhere(supported, [&stored](const LocaleId &l) { return l.toString() == stored; });
    qDebug().noquote() << "confirmedSavedLocale: " + (found ? found->toString() : QStringLiteral("null"));
    return found;
}

QString nativeName(const LocaleId &locale)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("en_US"), QStringLiteral("English (United States)")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("zh_CN"), QStringLiteral("中文 (中国)")},
    };
    return names.value(locale.toString());
}

QString localizedName(const LocaleId &locale, const QString &displayLanguage)
{
    // Names of the supported locales in each display language.
    static const QHash<QString, QHash<QString, QString>> names{
        {QStringLiteral("en"),
         {{QStringLiteral("en_US"), QStringLiteral("English (United States)")},
          {QStringLiteral("tr"), QStringLiteral("Turkish")},
          {QStringLiteral("zh_CN"), QStringLiteral("Chinese (China)")}}},
        {QStringLiteral("tr"),
         {{QStringLiteral("en_US"), QStringLiteral("İngilizce (Amerika Birleşik Devletleri)")},
          {QStringLiteral("tr"), QStringLiteral("Türkçe")},
          {QStringLiteral("zh_CN"), QStringLiteral("Çince (Çin)")}}},
        {QStringLiteral("zh"),
         {{QStringLiteral("en_US"), QStringLiteral("英语（美国）")},
          {QStringLiteral("tr"), QStringLiteral("土耳其语")},
          {QStringLiteral("zh_CN"), QStringLiteral("中文（中国）")}}},
    };
    // An unknown display language yields an empty inner table, and an unknown tag an empty name,
    // so neither lookup can fail.
    return names.value(displayLanguage).value(locale.toString());
}

QString capitalized(const QString &text)
{
    // toUpper() ignores the display language, so a leading "i" becomes "I" and not the Turkish
    // "İ". The names in the tables start with the right capital already.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace tolvex::settings
