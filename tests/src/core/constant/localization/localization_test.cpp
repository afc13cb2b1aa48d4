/*
 * Tests the generated class S from the locale to the finished text. S::load takes a LocaleId or a
 * QLocale, sets the default locale of intl and replaces the current instance; getters and methods
 * then answer from the catalogue that fits the default locale, or in English if none does. Default
 * locale and current instance belong to the whole process and stay as the last test left them, so
 * a test that reads texts loads its locale first.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/generated/messages_all.h"
#include "core/constant/localization/intl.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <algorithm>

#include <functional>

namespace {

// The parts are language, script and region, and those present are joined with underscores: {"zh",
// "Hans", "CN"} is named zh_Hans_CN.
const LocaleId kEnglish{"en", std::nullopt, "US"};
const LocaleId kTurkish{"tr", std::nullopt, std::nullopt};
const LocaleId kChinese{"zh", std::nullopt, "CN"};

struct LoadCase
{
    LocaleId locale;
    const char *expectedName;
};

class LoadNameTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(LoadNameTest, load_locale_setsCanonicalNameAndCurrent)
{
    S *loaded = S::load(GetParam().locale);
    EXPECT_EQ(intl::defaultLocale(), QString::fromUtf8(GetParam().expectedName));
    EXPECT_EQ(S::current(), loaded);
}

// An empty region counts as absent, so {"tr", nullopt, ""} gives tr without a trailing underscore,
// and a region in small letters is raised, us to en_US. The name is set even where no catalogue is
// called that, as for de_DE.
INSTANTIATE_TEST_SUITE_P(
    Locales, LoadNameTest,
    ::testing::Values(LoadCase{kEnglish, "en_US"}, LoadCase{kTurkish, "tr"}, LoadCase{kChinese, "zh_CN"},
                      LoadCase{{"tr", std::nullopt, ""}, "tr"}, LoadCase{{"zh", "Hans", ""}, "zh"},
                      LoadCase{{"zh", "Hans", "CN"}, "zh_Hans_CN"}, LoadCase{{"en", std::nullopt, "us"}, "en_US"},
                      LoadCase{{"de", std::nullopt, "DE"}, "de_DE"}));

TEST(LoadTest, load_qLocale_usesPlatformCodesWithoutImpliedScript)
{
    // Qt gives this locale the simplified Han script by itself. It has to stay out of the name,
    // because the catalogue is called zh_CN.
    S::load(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(intl::defaultLocale(), QStringLiteral("zh_CN"));
    S::load(QLocale(QLocale::Chinese, QLocale::Taiwan));
    EXPECT_EQ(intl::defaultLocale(), QStringLiteral("zh_TW"));
    // Serbian in Serbia is Cyrillic by default, so here the Latin script tells something and stays
    // in the name.
    S::load(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    EXPECT_EQ(intl::defaultLocale(), QStringLiteral("sr_Latn_RS"));
}

TEST(LoadTest, load_twice_replacesCurrentAndKeepsEarlierInstanceWorking)
{
    S *first = S::load(kEnglish);
    int changed = 0;
    // Drops the connection at the end of the test, before changed goes out of scope.
    QObject context;
    // Connected after the first load, so only the second one counts. The signal comes from the
    // replaced instance, which is how a holder of the old pointer learns of the new language.
    QObject::connect(first, &S::changed, &context, [&changed] { ++changed; });
    S *second = S::load(kTurkish);
    EXPECT_NE(first, second);
    EXPECT_EQ(S::current(), second);
    EXPECT_EQ(changed, 1);
    // Loaded for English, the instance now answers in Turkish: its texts follow the default
    // locale, not the locale it was loaded with.
    EXPECT_EQ(first->updateRequiredTitle(), QStringLiteral("Zorunlu Güncelleme"));
}

TEST(LoadTest, load_localeWithoutCatalogue_answersEnglishDefaults)
{
    // With Turkish loaded before, a text left over from the earlier locale would show up as
    // Turkish instead of the English default.
    S::load(kTurkish);
    S *s = S::load(LocaleId{"de", std::nullopt, "DE"});
    EXPECT_EQ(intl::defaultLocale(), QStringLiteral("de_DE"));
    EXPECT_EQ(s->updateRequiredTitle(), QStringLiteral("Update Required"));
    EXPECT_EQ(s->splashWelcomeTo(s->appName()), QStringLiteral("Welcome to TolvexIoT"));
    // The fallback covers choices as well as plain and filled texts.
    EXPECT_EQ(s->uploadTaskStatusLabel(QStringLiteral("unknown")), QStringLiteral("Unknown"));
}

struct NameCase
{
    const char *currentName;
    const char *expected;
};

class CurrentNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(CurrentNameTest, setDefaultLocale_name_answersMatchingCatalogueOrEnglish)
{
    // Makes all three catalogues available. After that only the default name changes, without
    // another load, and the instance loaded last, for Chinese, has to answer for each name.
    for (const LocaleId &locale : {kEnglish, kTurkish, kChinese})
        S::load(locale);
    intl::setDefaultLocale(QString::fromUtf8(GetParam().currentName));
    EXPECT_EQ(S::current()->updateRequiredTitle(), QString::fromUtf8(GetParam().expected));
}

// zh_TW shortens to zh, which is no catalogue, so it shows English rather than the text of zh_CN.
// zh-cn gets there through its canonical form.
INSTANTIATE_TEST_SUITE_P(Names, CurrentNameTest,
                         ::testing::Values(NameCase{"tr", "Zorunlu Güncelleme"},
                                           NameCase{"tr_TR", "Zorunlu Güncelleme"},
                                           NameCase{"zh-cn", "发现新版本"}, NameCase{"zh_CN", "发现新版本"},
                                           NameCase{"zh_TW", "Update Required"}, NameCase{"zh", "Update Required"},
                                           NameCase{"en_GB", "Update Required"}));

TEST(CatalogueFinderTest, findGeneratedMessagesFor_name_findsOnlyThroughShorterForms)
{
    // Both sides are pointers: the very same catalogue object is expected, not one with equal
    // content.
    EXPECT_EQ(l10n::findGeneratedMessagesFor(QStringLiteral("en-us")), l10n::findExact(QStringLiteral("en_US")));
    EXPECT_EQ(l10n::findGeneratedMessagesFor(QStringLiteral("tr_TR")), l10n::findExact(QStringLiteral("tr")));
    // EN_US fails because the canonical form keeps the capitals of the language and the short form
    // en has no catalogue.
    for (const char *name : {"en", "en_GB", "zh", "zh_TW", "EN_US"})
        EXPECT_EQ(l10n::findGeneratedMessagesFor(QString::fromUtf8(name)), nullptr) << name;
    // Here the name counts exactly as spelled: the hyphen is enough for a no, although
    // findGeneratedMessagesFor accepts en-us.
    EXPECT_FALSE(l10n::messagesExistFor(QStringLiteral("zh-CN")));
    EXPECT_FALSE(l10n::initializeMessages(QStringLiteral("de_DE")));
}

/// Every text getter answers the catalogue's own text, read through the meta-object so that a
/// getter that the generator got wrong is caught whatever its key.
class TextGetterTest : public ::testing::TestWithParam<LocaleId>
{
};

TEST_P(TextGetterTest, getters_currentLocale_answerCatalogueText)
{
    S *s = S::load(GetParam());
    // load has just set the default locale to the canonical name, en_US for kEnglish, which is
    // also the exact name of the catalogue.
    const MessageLookup *catalogue = l10n::findExact(intl::defaultLocale());
    ASSERT_TRUE(catalogue);
    const QMetaObject &meta = LocalizedMessages::staticMetaObject;
    int getters = 0;
    // Starts at propertyOffset to pass over inherited properties such as QObject's objectName,
    // which are no messages. The name of each remaining property is its message key.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i, ++getters) {
        const char *key = meta.property(i).name();
        const Message *message = catalogue->find(QString::fromUtf8(key));
        ASSERT_TRUE(message) << key;
        EXPECT_EQ(meta.property(i).read(s).toString(), message->evaluate({})) << key;
    }
    // The loop goes from getters to messages and cannot notice a Text message without a getter;
    // comparing the counts does. Qt's iterators give the value, not a pair, so the lambda receives
    // the Message itself.
    const auto texts = std::count_if(catalogue->messages().begin(), catalogue->messages().end(),
                                     [](const Message &message) { return message.kind() == Message::Kind::Text; });
    EXPECT_EQ(getters, texts);
}

INSTANTIATE_TEST_SUITE_P(Locales, TextGetterTest, ::testing::Values(kEnglish, kTurkish, kChinese));

TEST(EnglishTextTest, getters_specialCharacters_answerExactText)
{
    S *s = S::load(kEnglish);
    EXPECT_EQ(s->commonSplitSymbol(), QString::fromUtf16(u" \u00b7 "));
    // The \n has to arrive as a real line break, not as a backslash and a letter.
    EXPECT_EQ(s->liveMediaServerDescription(),
              QStringLiteral("Everyone in this multi-channel live stream will connect to your selected media server "
                             "node, regardless of their location. Media server nodes affect video quality.\n"
                             "Choose a geographically close node for better performance."));
    EXPECT_EQ(s->authFieldRequired(), QStringLiteral("This field cannot be empty."));
}

/// One call of a method with its answer in English, Turkish and Chinese.
struct MethodCase
{
    std::function<QString(S &)> call;
    QString english;
    QString turkish;
    QString chinese;
};

class MethodTest : public ::testing::TestWithParam<MethodCase>
{
};

TEST_P(MethodTest, method_eachLocale_answersFilledText)
{
    const MethodCase &c = GetParam();
    // load runs before the call, since it supplies the argument, so the default locale has already
    // changed when the text is read.
    EXPECT_EQ(c.call(*S::load(kEnglish)), c.english);
    EXPECT_EQ(c.call(*S::load(kTurkish)), c.turkish);
    EXPECT_EQ(c.call(*S::load(kChinese)), c.chinese);
}

QString welcome(S &s) { return s.splashWelcomeTo(s.appName()); }
QString exitApp(S &s) { return s.commonExitApp(s.appName()); }
QString showWindow(S &s) { return s.commonShowWindow(s.appName()); }
QString languageDescription(S &s) { return s.settingsLanguageDescription(s.appName()); }
// The action word is a translated text too: Turkish puts silmek into its own sentence, English
// erase.
QString eraseHint(S &s) { return s.mosaicDragOnGridHint(s.mosaicActionErase()); }
QString paintHint(S &s) { return s.mosaicDragOnGridHint(s.mosaicActionPaint()); }
// An empty argument removes the placeholder but leaves the text around it, here the empty
// brackets.
QString localTime(S &s) { return s.deviceConvertToLocal(QString()); }
QString progress(S &s) { return s.downloadNotifyProgressBody(QStringLiteral("42")); }
// The null QString acts like an empty one; in Turkish the spaces on both sides of the placeholder
// remain, hence the double space in the expected text.
QString initLog(S &s) { return s.replayInitializationLog("860000000000001", "2", "10:00", "10:05", QString()); }
QString disposeLog(S &s) { return s.replayDisposalLog("860000000000001", "2", "10:00", "10:05", "n1"); }
// The value looks like a placeholder of either style and must come out unchanged. Filling the text
// in several passes, or through QString::arg afterwards, could replace parts of it.
QString errorLabel(S &s) { return s.commonErrorLabel(QStringLiteral("%1 {error}")); }
QString uploadUnknown(S &s) { return s.uploadTaskStatusLabel(QStringLiteral("unknown")); }
// The choice is the whole string with its prefix and dot, and has to be passed exactly so.
QString uploadPending(S &s) { return s.uploadTaskStatusLabel(QStringLiteral("UploadTaskStatus.pendingReply")); }
// The same choice that gives Unknown for an upload gives Other here, as each message has its own
// cases.
QString customerUnknown(S &s) { return s.customerTypeLabel(QStringLiteral("unknown")); }
QString standby(S &s) { return s.deviceStatusLabel(QStringLiteral("standby")); }
QString gpsHistory(S &s) { return s.deviceLocationLabel(QStringLiteral("gpsHistory")); }
QString wifi(S &s) { return s.deviceLocationLabel(QStringLiteral("wifi")); }
QString substream(S &s) { return s.liveStreamSourceLabel(QStringLiteral("substream")); }

// The texts stand in the order English, Turkish, Chinese, which the test reads by field. QString
// decodes them as UTF-8, so this file has to be saved in that encoding.
INSTANTIATE_TEST_SUITE_P(
    Methods, MethodTest,
    ::testing::Values(
        MethodCase{welcome, "Welcome to TolvexIoT", "TolvexIoT'a Hoş Geldiniz", "欢迎使用 TolvexIoT"},
        MethodCase{exitApp, "Exit TolvexIoT APP", "TolvexIoT uygulamasından Çık", "退出 TolvexIoT"},
        MethodCase{showWindow, "Open TolvexIoT APP", "TolvexIoT uygulamasını Aç", "打开 TolvexIoT"},
        MethodCase{languageDescription, "Choose the language you want TolvexIoT to display.",
                   "TolvexIoT uygulamasının görüntülenmesini istediğiniz dili seçin.", "选择 TolvexIoT 的显示语言。"},
        MethodCase{eraseHint, "Drag on the grid to erase mosaic areas.",
                   "Mozaik alanlarını silmek için ızgara üzerinde sürükleyin.", "在网格上拖动以擦除打码区域。"},
        MethodCase{paintHint, "Drag on the grid to paint mosaic areas.",
                   "Mozaik alanlarını boyamak için ızgara üzerinde sürükleyin.", "在网格上拖动以绘制打码区域。"},
        MethodCase{localTime, "Convert to local time ()", "Yerel saate dönüştür ()", "切换到本地时间 ()"},
        MethodCase{progress, "Downloading: 42%", "İndiriliyor: 42%", "下载中: 42%"},
        MethodCase{initLog, "ReplayPlayerController initialize for IMEI 860000000000001 CH2 from 10:00 to 10:05 node",
                   "ReplayPlayerController 860000000000001 IMEI, 2 Kanal için 10:00 - 10:05 arası  düğümünde başlatılıyor",
                   "ReplayPlayerController 正在为 IMEI 860000000000001 通道 2 初始化，时间从 10:00 到 10:05 节点 "},
        MethodCase{disposeLog, "ReplayPlayerController onDispose for IMEI 860000000000001 CH2 from 10:00 to 10:05 noden1",
                   "ReplayPlayerController 860000000000001 IMEI, 2 Kanal için 10:00 - 10:05 arası n1 düğümünde sonlandırılıyor",
                   "ReplayPlayerController 正在为 IMEI 860000000000001 通道 2 释放，时间从 10:00 到 10:05 节点 n1"},
        MethodCase{errorLabel, "Error: %1 {error}", "Hata: %1 {error}", "错误: %1 {error}"},
        MethodCase{uploadUnknown, "Unknown", "Bilinmiyor", "未知"},
        MethodCase{uploadPending, "Pending Reply", "Cevap Bekleniyor", "等待回复"},
        MethodCase{customerUnknown, "Other", "Diğer", "其他"},
        MethodCase{standby, "Standby", "Beklemede", "待机"},
        MethodCase{gpsHistory, "Not Located", "Konumlandırılmadı", "未定位"},
        MethodCase{wifi, "Wi-Fi", "Wi-Fi", "Wi-Fi"},
        MethodCase{substream, "Substream", "Alt Yayın", "子码流"}));

TEST(AppLocalizationDelegateTest, supportedLocales_order_englishTurkishChinese)
{
    const AppLocalizationDelegate delegate;
    QStringList names;
    for (const LocaleId &locale : delegate.supportedLocales())
        names.append(locale.toString());
    // Lists compare element by element, so a changed order fails just as a missing locale does.
    EXPECT_EQ(names, (QStringList{"en_US", "tr", "zh_CN"}));
    // Loading through the delegate has to have the effects of S::load: the result is the current
    // instance and the default locale is set.
    S *loaded = delegate.load(kTurkish);
    EXPECT_EQ(loaded, S::current());
    EXPECT_EQ(intl::defaultLocale(), QStringLiteral("tr"));
}

} // namespace
