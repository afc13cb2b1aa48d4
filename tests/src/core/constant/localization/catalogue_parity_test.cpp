/*
 * Checks the three message catalogues against each other, both as JSON files read from the Qt
 * resources and as the compiled lookups that l10n::findExact returns. English is the reference:
 * the Turkish and Chinese files are compared with its file key by key, then each compiled
 * catalogue with its own file and with the compiled English one. The last test compares the texts
 * themselves, to catch entries left in English. The tests share no changing state; each parses the
 * files it needs afresh, so their order does not matter.
 */
#include "core/constant/localization/generated/messages_all.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFile>

#include <map>
#include <regex>
#include <set>

namespace {

// ordered_json keeps the keys in file order. The plain json type would sort them, and the test for
// ascending keys would then pass for a file in any order.
nlohmann::ordered_json readCatalogueFile(const char *fileName)
{
    QFile file(QStringLiteral(":/qt/qml/Tolvex/Core/Localization/generated/") + QString::fromUtf8(fileName));
    // ASSERT_TRUE cannot stand in a function that returns a value. After a failed open the data is
    // empty and parse throws, so the test does not go on with an empty catalogue.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
    const QByteArray data = file.readAll();
    return nlohmann::ordered_json::parse(data.begin(), data.end());
}

const MessageLookup &english()
{
    return *l10n::findExact(QStringLiteral("en_US"));
}

/// The placeholder names of a text, "{name}" each, as often as they occur.
std::multiset<std::string> placeholders(const std::string &text)
{
    // Group 1 leaves out the braces, and repeats are kept: "{a} of {b}, {a}" gives {a, a, b}. A
    // translation that fills {a} only once therefore differs, while another order of the same
    // names does not.
    static const std::regex placeholder(R"(\{(\w+)\})");
    std::multiset<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        names.insert((*it)[1].str());
    return names;
}

// Turkish and Chinese hold every English key and no other, each of the same kind, and every text
// (every case of a choice) fills the same placeholders as the English one, in whatever order its
// language puts them.
TEST(CatalogueParityTest, translatedCatalogues_sameKeysKindsCasesAndPlaceholdersAsEnglish)
{
    // Hides the english() function inside this test: here the name is the parsed file, not the
    // compiled catalogue.
    const auto english = readCatalogueFile("messages_en-US.json");
    for (const char *fileName : {"messages_tr.json", "messages_zh-CN.json"}) {
        const auto translated = readCatalogueFile(fileName);
        // The loop over the English keys further down cannot see a surplus key, so that direction
        // is checked here.
        for (const auto &[key, value] : translated.items())
            EXPECT_TRUE(english.contains(key)) << fileName << " has a key that English lacks: " << key;
        for (const auto &[key, value] : english.items()) {
            // at() would throw for a missing key and end the test there; reporting it and going on
            // lists all the missing keys in one run.
            if (!translated.contains(key)) {
                ADD_FAILURE() << fileName << " lacks " << key;
                continue;
            }
            const auto &other = translated.at(key);
            if (value.is_string()) {
                // Fatal, because get<std::string>() throws on a value that is not a string.
                ASSERT_TRUE(other.is_string()) << fileName << " " << key;
                EXPECT_EQ(placeholders(other.get<std::string>()), placeholders(value.get<std::string>()))
                    << fileName << " " << key;
                continue;
            }
            ASSERT_TRUE(other.is_object()) << fileName << " " << key;
            // Equal counts, with each English case looked up below, mean that the translation has
            // no extra case either.
            EXPECT_EQ(other.size(), value.size()) << fileName << " " << key;
            for (const auto &[name, text] : value.items()) {
                if (!other.contains(name)) {
                    ADD_FAILURE() << fileName << " " << key << " lacks the case " << name;
                    continue;
                }
                EXPECT_EQ(
                    placeholders(other.at(name).get<std::string>()), placeholders(text.get<std::string>()))
                    << fileName << " " << key << "." << name;
            }
        }
    }
}

// The parameter is the locale name of the compiled catalogue, then its file name. The two are
// spelled differently (en_US, en-US), so both are given.
class CatalogueFileTest : public ::testing::TestWithParam<std::pair<const char *, const char *>>
{
};

TEST_P(CatalogueFileTest, file_keys_ascendingAndNoTextEmpty)
{
    const auto document = readCatalogueFile(GetParam().second);
    std::string previous;
    for (const auto &[key, value] : document.items()) {
        // Compares bytes, so capitals sort before small letters. The first key is compared with
        // the empty string and passes unless it is empty itself.
        EXPECT_LT(previous, key) << GetParam().second;
        previous = key;
        if (value.is_string()) {
            EXPECT_FALSE(value.get<std::string>().empty()) << key;
            continue;
        }
        for (const auto &[name, text] : value.items())
            EXPECT_FALSE(text.get<std::string>().empty()) << key << "." << name;
    }
}

// The compiled catalogue picks each case its file holds, and "other" for a choice it lacks.
TEST_P(CatalogueFileTest, catalogue_everyKey_sameKindArgumentsAndCasesAsEnglish)
{
    const MessageLookup *catalogue = l10n::findExact(QString::fromUtf8(GetParam().first));
    ASSERT_TRUE(catalogue);
    const auto document = readCatalogueFile(GetParam().second);
    EXPECT_EQ(catalogue->localeName(), QString::fromUtf8(GetParam().first));
    // Equal sizes, with each English key found in the loop below, show that both catalogues hold
    // the same keys.
    EXPECT_EQ(catalogue->messages().size(), english().messages().size());
    for (auto it = english().messages().begin(); it != english().messages().end(); ++it) {
        const Message *message = catalogue->find(it.key());
        ASSERT_TRUE(message) << qPrintable(it.key());
        EXPECT_EQ(message->kind(), it->kind()) << qPrintable(it.key());
        EXPECT_EQ(message->argumentNames(), it->argumentNames()) << qPrintable(it.key());
        // Only a Select has cases to evaluate; for the other kinds the check ends with kind and
        // argument names.
        if (it->kind() != Message::Kind::Select)
            continue;
        const auto &cases = document.at(it.key().toStdString());
        ASSERT_TRUE(cases.contains("other")) << qPrintable(it.key());
        for (const auto &[name, text] : cases.items()) {
            EXPECT_EQ(message->evaluate({{QStringLiteral("choice"), QString::fromStdString(name)}}),
                QString::fromStdString(text.get<std::string>()))
                << qPrintable(it.key()) << "." << name;
        }
        // noSuchCase must stay a name that no file uses as a case, or this would no longer reach
        // the fallback.
        EXPECT_EQ(message->evaluate({{QStringLiteral("choice"), QStringLiteral("noSuchCase")}}),
            QString::fromStdString(cases.at("other").get<std::string>()))
            << qPrintable(it.key());
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogueFileTest,
                         ::testing::Values(std::pair{"en_US", "messages_en-US.json"},
                                           std::pair{"tr", "messages_tr.json"},
                                           std::pair{"zh_CN", "messages_zh-CN.json"}));

// Turkish and Chinese never fall back to the English text, except for names and technical words
// that read the same in every language.
TEST(CatalogueTranslationTest, translatedCatalogues_everyText_differsFromEnglishUnlessUniversal)
{
    const auto englishDocument = readCatalogueFile("messages_en-US.json");
    // A case of a choice is listed as key.case, the form in which the loop below builds its path.
    const std::set<std::string> universal = {"appName", "commonImei", "commonSplitSymbol", "deviceAcc",
                                             "deviceLocationLabel.gps", "deviceLocationLabel.lbs",
                                             "deviceLocationLabel.wifi"};
    // The keys compare as pointers, which is enough because the map is only iterated, never
    // searched by text.
    const std::map<const char *, std::set<std::string>> sameInLanguage = {
        {"messages_tr.json", {"commonModel", "commonNotAvailable"}},
        {"messages_zh-CN.json", {}},
    };
    for (const auto &[fileName, alsoSame] : sameInLanguage) {
        const auto document = readCatalogueFile(fileName);
        for (const auto &[key, value] : englishDocument.items()) {
            const auto &translated = document.at(key);
            if (value.is_string()) {
                const bool allowed = universal.contains(key) || alsoSame.contains(key);
                // Works in both directions: a listed key whose text differs from English fails
                // too, so an entry has to leave the lists once its text is translated.
                EXPECT_EQ(translated == value, allowed) << fileName << " " << key;
                continue;
            }
            for (const auto &[name, text] : value.items()) {
                const std::string path = key + "." + name;
                // Only the universal list counts for cases; a case entered in a language's own
                // list would have no effect.
                EXPECT_EQ(translated.at(name) == text, universal.contains(path)) << fileName << " " << path;
            }
        }
    }
}

} // namespace
