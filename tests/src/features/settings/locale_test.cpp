/*
 * Covers the choice of the app's language: how a platform locale is matched to a supported one,
 * how a stored choice overrides it, and how the settings model shows, saves and reports choices.
 * Most tests put an in-memory store and a chosen system locale into a state container, attach the
 * model and compare the locale in use with the selected cards. The current language is shared by
 * the whole process, so the fixture resets it before each case. The last tests use a real
 * preferences file and a child process, since those parts depend on the file system and the
 * environment.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/state/container.h"
#include "debug_lines.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/application/preference_store.h"
#include "features/settings/domain/locale_resolution.h"
#include "features/settings/presentation/manager/locale_settings_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace tolvex;
using namespace tolvex::settings;
using state::AsyncValue;

namespace {

// A null script or country becomes an absent value, not an empty string.
LocaleId id(const char *language, const char *script = nullptr, const char *country = nullptr)
{
    auto code = [](const char *text) { return text ? std::optional(QString::fromLatin1(text)) : std::nullopt; };
    return {QString::fromLatin1(language), code(script), code(country)};
}

struct ResolutionCase
{
    LocaleId platform;
    const char *expected;
};

class ResolveLocaleTest : public ::testing::TestWithParam<ResolutionCase>
{
};

TEST_P(ResolveLocaleTest, resolveLocale_platformLocale_answersSupportedLocale)
{
    EXPECT_EQ(resolveLocale(GetParam().platform, supportedLocales()).toString(), GetParam().expected);
}

// Language alone decides the match: en_GB gives en_US, and Traditional Chinese of Taiwan gives
// zh_CN despite its other script and country. An unsupported language such as de, or the "C"
// locale, falls back to en_US. The answer is the supported locale itself, so tr_TR comes back as
// plain "tr".
INSTANTIATE_TEST_SUITE_P(Cases, ResolveLocaleTest,
                         ::testing::Values(ResolutionCase{id("de", nullptr, "DE"), "en_US"},
                                           ResolutionCase{id("en", nullptr, "GB"), "en_US"},
                                           ResolutionCase{id("zh", "Hans", "CN"), "zh_CN"},
                                           ResolutionCase{id("zh", "Hant", "TW"), "zh_CN"},
                                           ResolutionCase{id("es", nullptr, "US"), "en_US"},
                                           ResolutionCase{id("fr", nullptr, "FR"), "en_US"},
                                           ResolutionCase{id("tr", nullptr, "TR"), "tr"},
                                           ResolutionCase{id("tr"), "tr"},
                                           ResolutionCase{id("C"), "en_US"}));

/// A preference store in memory whose reads or writes can fail.
class MemoryPreferenceStore : public PreferenceStore
{
public:
    // A missing key gives no value, which is different from a failed read: the first leads to the
    // system locale, the second to an error state.
    std::optional<QString> text(const QString &key) override
    {
        if (failRead)
            throw PreferenceStoreError(CatalogueText(MessageKey::settingsPreferencesInaccessible));
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
    // The failure comes before the assignment, so a failed write leaves the earlier value in
    // place, as the chooseSystem test checks.
    void setText(const QString &key, const QString &value) override
    {
        if (failWrite)
            throw PreferenceStoreError(CatalogueText(MessageKey::settingsPreferencesInaccessible));
        values[key] = value;
    }

    std::map<QString, QString> values;
    bool failRead = false;
    bool failWrite = false;
};

class LocaleChoiceTest : public ::testing::Test
{
protected:
    // Every case starts from the English texts, whatever an earlier case chose.
    LocaleChoiceTest() { intl::setDefaultLocale(QStringLiteral("en_US")); }

    // Seeds the store and sets both overrides before attaching the model, so the model never meets
    // the real preferences or the real system locale. Passing no stored text leaves the key
    // absent. A test of a failing read must set failRead before this call.
    void start(std::optional<QString> stored, LocaleId system = id("en", nullptr, "US"))
    {
        if (stored)
            store->values["locale"] = *stored;
        container.overrideWithValue(preferenceStoreProvider, std::shared_ptr<PreferenceStore>(store));
        container.overrideWithValue(systemLocaleProvider, system);
        model.attach(container);
    }
    // Usable only when the locale was resolved; the unreadable-store test checks isError instead.
    QString shown() { return container.read(appLocaleProvider).value().toString(); }
    // The system choice is not a row of the locale list, so it is asked for separately. Collecting
    // every selected card lets a comparison with a single entry also catch two cards selected at
    // once.
    QStringList selectedCards()
    {
        QStringList selected;
        if (model.autoSelected())
            selected.append("auto");
        for (int row = 0; row < model.locales()->rowCount(); ++row) {
            const QModelIndex index = model.locales()->index(row);
            if (index.data(LocaleOptionListModel::SelectedRole).toBool())
                selected.append(index.data(LocaleOptionListModel::TagRole).toString());
        }
        return selected;
    }

    // Shared with the container, so a test can still switch the failure flags or look at the
    // values after start.
    std::shared_ptr<MemoryPreferenceStore> store = std::make_shared<MemoryPreferenceStore>();
    state::Container container{std::make_shared<state::VirtualClock>()};
    // Declared after the container, so it is destroyed first, while the container it is attached
    // to still exists.
    LocaleSettingsModel model;
};

TEST_F(LocaleChoiceTest, build_nothingStoredOnTurkishSystem_showsTurkishWithSystemSelected)
{
    // Captures from before start, because the lines are written while the locale is being
    // resolved.
    DebugLines lines;
    start(std::nullopt, id("tr", nullptr, "TR"));
    EXPECT_EQ(shown(), "tr");
    EXPECT_EQ(selectedCards(), QStringList{"auto"});
    EXPECT_EQ(lines.take(), (QStringList{"systemLocale: tr_TR", "basicLocaleListResolutionResult: tr", "resultLocale: tr"}));
}

struct StoredCase
{
    const char *stored;
    const char *shown;
    const char *selected;
};

// Adds parameters to the existing fixture through the interface class; TestWithParam would bring
// in a second Test base.
class StoredLocaleTest : public LocaleChoiceTest, public ::testing::WithParamInterface<StoredCase>
{
};

TEST_P(StoredLocaleTest, build_storedText_showsItsLocaleAndSelectsItsCard)
{
    // The Turkish system keeps the two fallbacks apart: following the system shows tr, while an
    // unusable stored text shows en_US.
    start(QString::fromLatin1(GetParam().stored), id("tr", nullptr, "TR"));
    EXPECT_EQ(shown(), GetParam().shown);
    EXPECT_EQ(selectedCards(), QStringList{GetParam().selected});
}

// Stored text must match a supported tag exactly, so "zh-CN" with a hyphen is as unusable as "fr".
// Both select the en_US card, not the system card; only "auto" follows the system.
INSTANTIATE_TEST_SUITE_P(Cases, StoredLocaleTest,
                         ::testing::Values(StoredCase{"zh_CN", "zh_CN", "zh_CN"}, StoredCase{"zh-CN", "en_US", "en_US"},
                                           StoredCase{"fr", "en_US", "en_US"}, StoredCase{"auto", "tr", "auto"}));

TEST_F(LocaleChoiceTest, confirmedSavedLocale_unknownText_writesNullLine)
{
    DebugLines lines;
    // Unusable text yields no value rather than an exception, and the log spells that out as
    // "null".
    EXPECT_FALSE(confirmedSavedLocale("zh-CN", supportedLocales()));
    EXPECT_EQ(lines.take(), (QStringList{"savedLocale: zh-CN", "confirmedSavedLocale: null"}));
}

TEST_F(LocaleChoiceTest, chooseLocale_thenSystem_storesEachChoiceAndSwitchesAtOnce)
{
    start(std::nullopt, id("zh", "Hans", "CN"));
    QAbstractItemModelTester tester(model.locales(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(shown(), "zh_CN");

    // The argument is a row of the locale list: 0 is en_US, 1 is tr and 2 is zh_CN.
    model.chooseLocale(1);
    EXPECT_EQ(store->values["locale"], "tr");
    EXPECT_EQ(shown(), "tr");
    EXPECT_EQ(intl::defaultLocale(), "tr");
    EXPECT_EQ(selectedCards(), QStringList{"tr"});
    // Subtitles name a locale in the language now in use, so English is described in Turkish,
    // while titles stay in the locale's own language.
    EXPECT_EQ(model.locales()->index(0).data(LocaleOptionListModel::SubtitleRole), "İngilizce (Amerika Birleşik Devletleri)");
    EXPECT_EQ(model.locales()->index(2).data(LocaleOptionListModel::TitleRole), "中文 (中国)");
    // The flag has a country even though the tag "tr" carries none.
    EXPECT_EQ(model.locales()->index(1).data(LocaleOptionListModel::FlagCountryRole), "TR");

    model.chooseSystem();
    // Going back to the system stores the word "auto"; the key is not removed.
    EXPECT_EQ(store->values["locale"], "auto");
    EXPECT_EQ(shown(), "zh_CN");
    EXPECT_EQ(intl::defaultLocale(), "zh_CN");
    EXPECT_EQ(selectedCards(), QStringList{"auto"});
    EXPECT_TRUE(model.saveErrorText().isEmpty());
}

TEST_F(LocaleChoiceTest, chooseSystem_writeFails_showsErrorAndKeepsTheLocaleInUseSelected)
{
    start(QStringLiteral("tr"), id("en", nullptr, "US"));
    // Set after start, so only the save fails. With an English system, a switch made in spite of
    // the failure would show en_US instead of tr.
    store->failWrite = true;
    model.chooseSystem();
    EXPECT_EQ(shown(), "tr");
    EXPECT_EQ(selectedCards(), QStringList{"tr"});
    EXPECT_FALSE(container.read(isAutoLocaleProvider).value());
    EXPECT_FALSE(model.saveErrorText().isEmpty());
    EXPECT_EQ(store->values["locale"], "tr");
}

TEST_F(LocaleChoiceTest, chooseLocale_writeFails_showsErrorWithTheChosenLocaleInUse)
{
    start(std::nullopt);
    store->failWrite = true;
    model.chooseLocale(2);
    // Unlike chooseSystem, choosing a locale takes effect even when it cannot be saved; only the
    // error text tells that it was not stored.
    EXPECT_EQ(shown(), "zh_CN");
    EXPECT_EQ(selectedCards(), QStringList{"zh_CN"});
    const S *chinese = S::current();
    EXPECT_EQ(model.saveErrorText(), chinese->commonErrorLabel(chinese->settingsPreferencesInaccessible()))
        << "worded in the language just chosen";
    // Loading Turkish changes the current language without touching the model, so the error must
    // not be fixed in the wording it had when the save failed.
    const S *turkish = S::load(id("tr"));
    EXPECT_EQ(model.saveErrorText(), turkish->commonErrorLabel(turkish->settingsPreferencesInaccessible()))
        << "and it follows the next switch";

    store->failWrite = false;
    // The next save that succeeds clears the error.
    model.chooseLocale(1);
    EXPECT_TRUE(model.saveErrorText().isEmpty());
}

TEST_F(LocaleChoiceTest, build_storeUnreadable_showsTheLoadingError)
{
    store->failRead = true;
    start(std::nullopt);
    EXPECT_TRUE(container.read(appLocaleProvider).isError());
    EXPECT_FALSE(model.loading());
    EXPECT_TRUE(model.errorText().startsWith("Error loading settings: ")) << model.errorText().toStdString();
    // With no readable choice, the system card is the one shown as selected.
    EXPECT_EQ(selectedCards(), QStringList{"auto"});
}

TEST(SettingsPreferenceStoreTest, setText_writableFile_readsBackAndUnwritablePathThrows)
{
    QTemporaryDir dir;
    SettingsPreferenceStore store(dir.filePath("preferences.ini"));
    // The file does not exist yet, which counts as nothing stored and not as a failure.
    EXPECT_FALSE(store.text("locale"));
    store.setText("locale", "zh_CN");
    // A second store on the same path finds the text, so it is not held by the first object alone.
    EXPECT_EQ(SettingsPreferenceStore(dir.filePath("preferences.ini")).text("locale"), "zh_CN");

    // A folder that cannot exist: not even the superuser can write there.
    SettingsPreferenceStore unwritable("/dev/null/preferences.ini");
    EXPECT_THROW(unwritable.setText("locale", "tr"), PreferenceStoreError);
}

} // namespace

namespace {

// Marks the child process. Only its presence is checked, not its value.
const char *const kSystemLocaleChild = "TOLVEX_SYSTEM_LOCALE_CHILD";

} // namespace

// Not a test of its own: prints the system locale as the child that the test below starts sees it.
TEST(SystemLocaleChild, run)
{
    // An ordinary run of the whole program also reaches this test and must skip it.
    if (!qEnvironmentVariableIsSet(kSystemLocaleChild))
        GTEST_SKIP() << "runs only as a child of the system locale test";
    state::Container container;
    // The parent searches for this wording, so both have to change together. Nothing is overridden
    // in this container, so the real provider answers.
    std::printf("system locale: %s\n", qPrintable(container.read(systemLocaleProvider).toString()));
}

// The formatting locale of an English-speaking region, Turkish preferred: Turkish it is.
TEST(SystemLocale, isTheFirstPreferredLanguage_notTheFormattingLocale)
{
    // A separate process gets the chosen environment from its start and leaves the locale of this
    // one alone.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inherited values of these would take precedence over LANG and change what the child sees.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_GB.UTF-8"));
    // A list in order of preference: Turkish comes first, while LANG above names British English.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("tr_TR:en_GB"));
    environment.insert(QString::fromLatin1(kSystemLocaleChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Starts this same program again, limited to the one test that prints the locale.
    child.start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SystemLocaleChild.run")});
    ASSERT_TRUE(child.waitForFinished(30'000));
    // Searches instead of comparing, because the test framework prints its own lines around it. A
    // child that skipped its test would lack the line and fail here.
    EXPECT_TRUE(QString::fromLocal8Bit(child.readAllStandardOutput())
                    .contains(QStringLiteral("system locale: tr_TR")));
}
