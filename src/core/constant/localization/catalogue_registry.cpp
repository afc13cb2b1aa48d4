#include "core/constant/localization/catalogue_registry.h"

#include "core/constant/localization/intl.h"

void CatalogueRegistry::addLocale(const QString &localeName, const Finder &find)
{
    if (m_catalogues.contains(localeName))
        return;
    const QString canonical = intl::canonicalizedLocale(localeName);
    const MessageLookup *catalogue = find(canonical);
    if (!catalogue)
        return;
    m_catalogues.insert(localeName, catalogue);
    m_catalogues.insert(canonical, catalogue);
    // Any cached answer may have been reached without this catalogue (a name such as "tr_TR"
    // matches a newly registered "tr" through its short form), so none is reused.
    m_cachedLocale.reset();
    m_cachedCatalogue = nullptr;
}

std::optional<QString> CatalogueRegistry::lookupMessage(QStringView key, const MessageArguments &arguments)
{
    const MessageLookup *catalogue = catalogueFor(intl::defaultLocale());
    const Message *message = catalogue ? catalogue->find(key) : nullptr;
    if (!message)
        return std::nullopt;
    return message->evaluate(arguments);
}

const MessageLookup *CatalogueRegistry::catalogueFor(const QString &localeName)
{
    if (m_cachedLocale == localeName)
        return m_cachedCatalogue;
    const QString matched = intl::verifiedLocale(localeName, [this](const QString &name) {
                                return m_catalogues.contains(name);
                            }).value_or(localeName);
    m_cachedLocale = localeName;
    m_cachedCatalogue = m_catalogues.value(matched, nullptr);
    return m_cachedCatalogue;
}
