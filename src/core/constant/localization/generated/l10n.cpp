/*
 * Ties a locale choice to the text objects built for it. Both `load` overloads end in the same
 * steps: reduce the locale to a canonical name, register its catalogue, publish the name, then
 * append a new `S` to a list that is never shortened.
 */
#include "core/constant/localization/generated/l10n.h"

#include "core/constant/localization/generated/messages_all.h"
#include "core/constant/localization/intl.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<S>> &loadedInstances()
{
    static std::vector<std::unique_ptr<S>> instances;
    return instances;
}

} // namespace

S *S::current()
{
    const auto &instances = loadedInstances();
    return instances.empty() ? nullptr : instances.back().get();
}

S *S::load(const LocaleId &locale)
{
    // A country that is present but empty reduces the name to the bare language code, dropping a
    // script as well.
    const bool countryEmpty = locale.countryCode && locale.countryCode->isEmpty();
    const QString name = intl::canonicalizedLocale(countryEmpty ? locale.languageCode : locale.toString());
    l10n::initializeMessages(name);
    // Follows the registration because this call notifies listeners at once, and they may reread
    // their texts. `current` still answers the previous instance at that moment.
    intl::setDefaultLocale(name);
    return loadedInstances().emplace_back(new S).get();
}

S *S::load(const QLocale &locale)
{
    return load(LocaleId::fromQLocale(locale));
}

S *S::create(QQmlEngine *, QJSEngine *)
{
    return new S;
}

QList<LocaleId> AppLocalizationDelegate::supportedLocales() const
{
    return {
        {QStringLiteral("en"), std::nullopt, QStringLiteral("US")},
        {QStringLiteral("tr"), std::nullopt, std::nullopt},
        {QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")},
    };
}
