/*
 * Exercises CatalogueRegistry with two one-message catalogues built in memory. addLocale gets a
 * finder that logs the name it is asked for and answers a catalogue or null; lookupMessage then
 * answers for the default locale held by intl. The log shows when the registry asks, the answers
 * show which catalogue a name leads to. The default locale outlives each test, so a test sets it
 * before looking anything up.
 */
#include "core/constant/localization/catalogue_registry.h"

#include "core/constant/localization/intl.h"

#include <gtest/gtest.h>

namespace {

MessageLookup catalogue(const char *localeName, const char *json)
{
    return *MessageLookup::fromJson(QString::fromUtf8(localeName), QByteArray(json));
}

/// Two small catalogues found by exact name, counting how often each is asked for.
class CatalogueRegistryTest : public ::testing::Test
{
protected:
    // The catalogues are declared before m_registry and so destroyed after it, since the finder
    // hands out pointers to them.
    const MessageLookup m_english = catalogue("en_US", R"({"greeting": "Hello {name}"})");
    const MessageLookup m_turkish = catalogue("tr", R"({"greeting": "Merhaba {name}"})");
    QStringList m_requests;
    CatalogueRegistry m_registry;

    CatalogueRegistry::Finder finder()
    {
        return [this](const QString &name) -> const MessageLookup * {
            // Logged before the match, so that requests answered with null count too.
            m_requests.append(name);
            if (name == u"en_US")
                return &m_english;
            return name == u"tr" ? &m_turkish : nullptr;
        };
    }

    std::optional<QString> greeting(const char *localeName)
    {
        // lookupMessage takes no locale, so the name has to become the default one first.
        intl::setDefaultLocale(QString::fromUtf8(localeName));
        return m_registry.lookupMessage(u"greeting", {{"name", "Ada"}});
    }
};

TEST_F(CatalogueRegistryTest, lookupMessage_namesMatchingRegisteredCatalogues_findsThem)
{
    m_registry.addLocale(QStringLiteral("en_US"), finder());
    m_registry.addLocale(QStringLiteral("tr"), finder());
    EXPECT_EQ(greeting("en-us"), QStringLiteral("Hello Ada"));
    EXPECT_EQ(greeting("tr_TR"), QStringLiteral("Merhaba Ada"));
    EXPECT_EQ(greeting("de_DE"), std::nullopt);
    // A name is shortened, as tr_TR to tr above, but never extended: en does not find en_US.
    EXPECT_EQ(greeting("en"), std::nullopt);
}

TEST_F(CatalogueRegistryTest, lookupMessage_keyMissing_answersNone)
{
    m_registry.addLocale(QStringLiteral("tr"), finder());
    intl::setDefaultLocale(QStringLiteral("tr"));
    EXPECT_EQ(m_registry.lookupMessage(u"farewell", {}), std::nullopt);
}

TEST_F(CatalogueRegistryTest, addLocale_sameNameTwice_asksFinderOnce)
{
    m_registry.addLocale(QStringLiteral("tr"), finder());
    m_registry.addLocale(QStringLiteral("tr"), finder());
    EXPECT_EQ(m_requests, QStringList{"tr"});
}

TEST_F(CatalogueRegistryTest, addLocale_nonCanonicalName_asksForCanonicalFormAndStoresBoth)
{
    m_registry.addLocale(QStringLiteral("en-us"), finder());
    // The finder knows en_US only, so passing on en-us as given would register nothing.
    EXPECT_EQ(m_requests, QStringList{"en_US"});
    EXPECT_EQ(greeting("en-us"), QStringLiteral("Hello Ada"));
    EXPECT_EQ(greeting("en_US"), QStringLiteral("Hello Ada"));
}

TEST_F(CatalogueRegistryTest, addLocale_afterLookupFoundNothing_clearsCache)
{
    m_registry.addLocale(QStringLiteral("en_US"), finder());
    // If this miss were still remembered after the next addLocale, the second lookup would find
    // nothing.
    EXPECT_EQ(greeting("tr"), std::nullopt);
    m_registry.addLocale(QStringLiteral("tr"), finder());
    EXPECT_EQ(greeting("tr"), QStringLiteral("Merhaba Ada"));
}

TEST_F(CatalogueRegistryTest, addLocale_afterLookupOfLongerName_clearsCache)
{
    m_registry.addLocale(QStringLiteral("en_US"), finder());
    // The missed name is tr_TR but the one added next is tr, so forgetting only the added name
    // would not be enough.
    EXPECT_EQ(greeting("tr_TR"), std::nullopt);
    m_registry.addLocale(QStringLiteral("tr"), finder());
    intl::setDefaultLocale(QStringLiteral("tr_TR"));
    EXPECT_EQ(m_registry.lookupMessage(u"greeting", {{"name", "Ada"}}), QStringLiteral("Merhaba Ada"));
}

TEST_F(CatalogueRegistryTest, addLocale_finderFindsNothing_registersNothing)
{
    m_registry.addLocale(QStringLiteral("de"), finder());
    m_registry.addLocale(QStringLiteral("de"), finder());
    // Asked twice, unlike tr above: a null answer leaves the name unregistered. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(m_requests, (QStringList{"de", "de"}));
    EXPECT_EQ(greeting("de"), std::nullopt);
}

} // namespace
