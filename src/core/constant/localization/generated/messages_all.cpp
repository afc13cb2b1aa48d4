/*
 * Finds, reads and caches the message catalogues embedded as Qt resources, and answers texts from
 * them with an English fallback supplied by the caller. `initializeMessages` matches a locale name
 * against the fixed table and hands `findGeneratedMessagesFor` to the registry as its source. That
 * search ends in `findExact`, which owns each parsed catalogue for the rest of the run. The two
 * text functions ask the registry first and use the English wording when it has no answer.
 */
#include "core/constant/localization/generated/messages_all.h"

#include "core/constant/localization/catalogue_registry.h"
#include "core/constant/localization/intl.h"

#include <QFile>
#include <QLoggingCategory>

#include <map>

Q_LOGGING_CATEGORY(lcLocalization, "tolvex.localization")

namespace l10n {
namespace {

struct CatalogueFile
{
    QStringView localeName;
    QStringView fileName;
};

constexpr CatalogueFile kCatalogueFiles[] = {
    {u"en_US", u"messages_en-US.json"},
    {u"tr", u"messages_tr.json"},
    {u"zh_CN", u"messages_zh-CN.json"},
};

/// Created by the first `initializeMessages`; until then every lookup answers the default.
std::optional<CatalogueRegistry> &registry()
{
    static std::optional<CatalogueRegistry> instance;
    return instance;
}

// A file that cannot be opened or parsed gives a logged warning and no catalogue, so its texts
// fall back to English.
std::optional<MessageLookup> readCatalogue(const CatalogueFile &file)
{
    QFile resource(QStringLiteral(":/qt/qml/Tolvex/Core/Localization/generated/") + file.fileName.toString());
    if (!resource.open(QIODevice::ReadOnly)) {
        qCWarning(lcLocalization) << "catalogue missing:" << resource.fileName();
        return std::nullopt;
    }
    auto catalogue = MessageLookup::fromJson(file.localeName.toString(), resource.readAll());
    if (!catalogue)
        qCWarning(lcLocalization) << "catalogue unreadable:" << resource.fileName();
    return catalogue;
}

std::optional<QString> lookup(QStringView key, const MessageArguments &arguments)
{
    auto &instance = registry();
    return instance ? instance->lookupMessage(key, arguments) : std::nullopt;
}

} // namespace

QStringList catalogueNames()
{
    QStringList names;
    for (const CatalogueFile &file : kCatalogueFiles)
        names.append(file.localeName.toString());
    return names;
}

bool initializeMessages(const QString &localeName)
{
    const QStringList names = catalogueNames();
    // Matches against the table's names alone, before a file is read: "tr_TR" finds "tr" through
    // its short form, while "en_GB" finds nothing since "en" is not listed. A true result
    // therefore does not prove that the file was readable.
    const auto matched = intl::verifiedLocale(localeName, [&names](const QString &name) {
        return names.contains(name);
    });
    if (!matched)
        return false;
    auto &instance = registry();
    if (!instance)
        instance.emplace();
    instance->addLocale(*matched, findGeneratedMessagesFor);
    return true;
}

const MessageLookup *findGeneratedMessagesFor(const QString &localeName)
{
    // Testing a candidate already loads its catalogue through `findExact`, so the second call is
    // answered from the cache.
    const auto matched = intl::verifiedLocale(localeName, messagesExistFor);
    return matched ? findExact(*matched) : nullptr;
}

const MessageLookup *findExact(const QString &localeName)
{
    // The registry keeps plain pointers to these entries. A `std::map` leaves its elements in
    // place as it grows, so they stay valid; a container that relocates elements would break them.
    static std::map<QString, std::optional<MessageLookup>> made;
    for (const CatalogueFile &file : kCatalogueFiles) {
        if (file.localeName != localeName)
            continue;
        auto it = made.find(localeName);
        // A failed read is stored too, as an empty optional, so the file is tried and its warning
        // logged once.
        if (it == made.end())
            it = made.emplace(localeName, readCatalogue(file)).first;
        return it->second ? &*it->second : nullptr;
    }
    return nullptr;
}

bool messagesExistFor(const QString &localeName)
{
    return findExact(localeName) != nullptr;
}

QString localizedText(QStringView key, QStringView englishText)
{
    return lookup(key, {}).value_or(englishText.toString());
}

QString localizedMessage(QStringView key, const Message &english, const MessageArguments &arguments)
{
    if (auto text = lookup(key, arguments))
        return *std::move(text);
    return english.evaluate(arguments);
}

} // namespace l10n
