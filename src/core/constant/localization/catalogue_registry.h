#pragma once

#include "core/constant/localization/message_lookup.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

/// Catalogues by locale name, with a one-entry cache of the last lookup's locale name and the
/// catalogue found for it (possibly none).
class CatalogueRegistry
{
public:
    using Finder = std::function<const MessageLookup *(const QString &localeName)>;

    /// Registers `localeName` once: asks `find` for the catalogue of its canonical form and, when
    /// there is one, stores it under the name and under its canonical form.
    void addLocale(const QString &localeName, const Finder &find);

    /// The text of `key` in the catalogue of the current locale name, with `arguments` applied;
    /// none when no catalogue matches the name or the catalogue lacks the key.
    std::optional<QString> lookupMessage(QStringView key, const MessageArguments &arguments);

private:
    const MessageLookup *catalogueFor(const QString &localeName);

    QHash<QString, const MessageLookup *> m_catalogues;
    std::optional<QString> m_cachedLocale;
    const MessageLookup *m_cachedCatalogue = nullptr;
};
