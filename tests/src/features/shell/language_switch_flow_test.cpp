/*
 * Checks on live screens that a change of language reaches the texts already showing. The tests
 * sign in to a local hub and open one view after another, calling expectEveryTextFollows on each.
 * That method builds an EnglishTexts from two message catalogues, switches the locale through the
 * app's own provider, gathers what is on screen with collectTexts and fails on wording that is
 * still English. It ends by going back to English, because the steps that follow find their
 * buttons by label. The fixture's hub, token store, container and window are shared by the
 * helpers, and a test has to wait for a view before checking it.
 */
#include "core/routing/router.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/live/application/media_server_nodes.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace tolvex;
using harness::click;
using harness::findItem;
using harness::findText;
using harness::showsText;

namespace {

const QString kLogin = QStringLiteral("/gps/v2/system/login");
const QString kShadows = QStringLiteral("/gps/v2/openapi/device/shadow/customer");

// Reads a message catalogue from the Qt resources built into the test. The open is checked with
// EXPECT because a function that returns a value cannot use ASSERT; if it fails, the empty data
// makes the JSON parser throw, which ends the test.
nlohmann::ordered_json catalogue(const char *fileName)
{
    QFile file(
        QStringLiteral(":/qt/qml/Tolvex/Core/Localization/generated/") + QString::fromLatin1(fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName;
    const QByteArray data = file.readAll();
    return nlohmann::ordered_json::parse(data.begin(), data.end());
}

/// The English texts that a language words otherwise: fixed texts to match exactly, and texts
/// with placeholders as patterns in which a placeholder stands for any text.
struct EnglishTexts
{
    QSet<QString> exact;
    QList<QRegularExpression> patterns;

    // Walks the English catalogue and looks up the same key in the translated one. A key that the
    // translation lacks makes at() throw, so an incomplete catalogue stops the test instead of
    // passing unnoticed.
    explicit EnglishTexts(const char *translatedFile)
    {
        static const QRegularExpression placeholder(QStringLiteral("\\{\\w+\\}"));
        const auto english = catalogue("messages_en-US.json");
        const auto translated = catalogue(translatedFile);
        const auto add = [&](const std::string &text, const std::string &other) {
            const QString shown = QString::fromStdString(text);
            // A text worded alike in both languages is left out, since seeing it on screen would
            // not tell which language is showing.
            if (text == other)
                return;
            if (!shown.contains(placeholder)) {
                exact.insert(shown);
                return;
            }
            // Only patterns with words of their own: "{value}" alone would match anything.
            if (QString(shown).remove(placeholder).count(QRegularExpression(QStringLiteral("\\p{L}"))) < 3)
                return;
            // Builds the pattern from the escaped words between placeholders, with each
            // placeholder turned into ".*". For "{count} devices" the match spans 0 to 7, so the
            // result is an empty piece, ".*" and then the escaped " devices".
            QString pattern;
            qsizetype at = 0;
            for (auto match = placeholder.globalMatch(shown); match.hasNext();) {
                const auto found = match.next();
                pattern += QRegularExpression::escape(shown.mid(at, found.capturedStart() - at))
                    + QStringLiteral(".*");
                at = found.capturedEnd();
            }
            pattern += QRegularExpression::escape(shown.mid(at));
            // Anchoring makes the pattern cover the whole text, so a longer sentence that merely
            // contains the words does not match. The dot option lets a filled-in value run over
            // several lines.
            patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                QRegularExpression::DotMatchesEverythingOption));
        };
        // An entry is either one text or an object of named texts. For an object, the texts are
        // compared name by name, so the translation needs the same names under that key.
        for (const auto &[key, value] : english.items()) {
            if (value.is_string()) {
                add(value.get<std::string>(), translated.at(key).get<std::string>());
                continue;
            }
            for (const auto &[name, text] : value.items())
                add(text.get<std::string>(), translated.at(key).at(name).get<std::string>());
        }
    }

    bool contains(const QString &text) const
    {
        return exact.contains(text)
            || std::any_of(patterns.begin(), patterns.end(),
                [&](const QRegularExpression &p) { return p.match(text).hasMatch(); });
    }
};

/// The texts and accessible names of every visible item under item, a text of several lines also
/// line by line.
void collectTexts(QQuickItem *item, QStringList &texts)
{
    // An item with opacity 0 still counts as visible in Qt Quick, so it is tested separately.
    // Returning here also skips the whole subtree, which is not drawn either.
    if (!item || !item->isVisible() || item->opacity() == 0)
        return;
    // Keeps the full text as well as its lines: "A\nB" gives "A\nB", "A" and "B". A catalogue text
    // is then found whether it holds the line break itself or was joined with others. Blank texts
    // are dropped.
    const auto take = [&](const QString &text) {
        if (text.trimmed().isEmpty())
            return;
        texts.append(text);
        if (text.contains(u'\n')) {
            for (const QString &line : text.split(u'\n'))
                if (!line.trimmed().isEmpty())
                    texts.append(line);
        }
    };
    for (const char *name : {"text", "title", "subtitle", "label", "message", "placeholderText", "toolTip",
             "typeLabel", "chipLabel", "value"}) {
        // An item without the property gives an invalid QVariant, and a property such as value may
        // hold a number. Comparing the type exactly skips both, where a plain toString() would
        // turn the number into text.
        const QVariant value = item->property(name);
        if (value.metaType() == QMetaType::fromType<QString>())
            take(value.toString());
    }
    // Attached properties are children of their item.
    for (QObject *child : item->children()) {
        if (QLatin1String(child->metaObject()->className()) == QLatin1String("QQuickAccessibleAttached"))
            take(child->property("name").toString());
    }
    // Goes by the visual children, which may differ from the QObject children searched above for
    // the attached object.
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

/// The signed-out and signed-in screens of the application against a local hub, in English at
/// first; each screen is switched to Turkish and then to Chinese while it shows.
class LanguageSwitchFlowTest : public ::testing::Test
{
protected:
    // The locale preference is stored before the root view is shown, so that the first screen
    // already comes up in English whatever the machine's language is. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        tolvex::testing::useLocalHub(*root.container, hub, store);
        root.container->read(settings::preferenceStoreProvider)
            ->setText(QLatin1String(settings::kLocalePreferenceKey), QStringLiteral("en_US"));
        ASSERT_TRUE(harness::showRootView(
            window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 760)));
    }

    QQuickItem *view() { return window.rootObject(); }
    // Keeps the event loop running until the condition holds, and returns false after 15 seconds.
    // The condition is run repeatedly, so it has to look items up afresh.
    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 15'000); }
    // Asks for the current texts at each call instead of keeping them, so a label always has to be
    // looked up when it is needed, not before a switch of language.
    static const S &texts() { return *S::current(); }
    // Compares only the start of the class name, because the QML engine adds a suffix to the names
    // of types written in QML. Gives null when nothing matches, which the tests also use to see
    // that a screen has closed.
    QQuickItem *firstOf(const char *className)
    {
        return findItem(view(), [className](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className));
        });
    }
    // Replaces the content of the index-th text input, counting from 0. The counter goes up only
    // for text inputs: with index 1 the first input compares 0 and is passed over, and the second
    // compares 1 and is taken. A failed ASSERT leaves this helper but not the calling test.
    void type(int index, const QString &text)
    {
        int seen = 0;
        QQuickItem *field = findItem(
            view(), [&](QQuickItem *item) { return item->inherits("QQuickTextInput") && seen++ == index; });
        ASSERT_TRUE(click(field));
        QTest::keySequence(&window, QKeySequence::SelectAll);
        QTest::keyClick(&window, Qt::Key_Backspace);
        // Sends each character as the text of an unknown key, so no key code has to be found for
        // it.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    // Needs both the button type and the label, since the same words may also stand elsewhere on
    // the screen. The label must be in the language showing now.
    QQuickItem *railItem(const QString &label)
    {
        return findItem(view(), [&label](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className())
                       .startsWith(QLatin1String("NavRailItemButton"))
                && item->property("label").toString() == label;
        });
    }
    // Goes through the notifier, as a change while the application runs. The pause lets events be
    // handled, so that bindings and layout settle before the texts are read.
    void setLanguage(const LocaleId &locale)
    {
        root.container->notifier(settings::appLocaleProvider).setAppLocale(locale);
        QTest::qWait(200);
    }

    /// Switches to Turkish and then to Chinese with the screen as it is, and fails for every
    /// text on screen that is still the English one of the catalogue, or a number in an exponent
    /// form; then back to English.
    void expectEveryTextFollows(const char *where)
    {
        // Matches forms such as "1e+06" or "2.5E-7". The sign is required, so a code like "1e6" is
        // not taken for a number in exponent form.
        static const QRegularExpression exponent(QStringLiteral("\\b\\d+(\\.\\d+)?[eE][+-]\\d+\\b"));
        const struct
        {
            LocaleId locale;
            const char *file;
        } languages[] = {
            {{QStringLiteral("tr"), std::nullopt, std::nullopt}, "messages_tr.json"},
            {{QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")}, "messages_zh-CN.json"},
        };
        for (const auto &language : languages) {
            SCOPED_TRACE(std::string(where) + " in " + language.file);
            // Built anew for each language, because which English texts are left out depends on
            // the translation they are compared with.
            const EnglishTexts english(language.file);
            setLanguage(language.locale);
            QStringList shown;
            // Starts at the window's content item and not at the root view, so that menus and
            // dialogs in the overlay are read too.
            collectTexts(window.contentItem(), shown);
            // Without this check, a screen that gave no texts would pass the loop below unnoticed.
            EXPECT_FALSE(shown.isEmpty());
            for (const QString &text : std::as_const(shown)) {
                EXPECT_FALSE(english.contains(text)) << "still in English: " << text.toStdString();
                EXPECT_FALSE(text.contains(exponent)) << "an exponent form: " << text.toStdString();
            }
            // The file name joins the place and the language code, as in
            // "language_sign_in_empty_tr.png". A place name used twice would overwrite the earlier
            // picture.
            window.grabWindow().save(
                QDir(TOLVEX_SCREENSHOT_DIR)
                    .filePath(QStringLiteral("language_%1_%2.png")
                                  .arg(QLatin1String(where), language.locale.languageCode)));
        }
        // The checks above use EXPECT, so a failure among them does not prevent the return to
        // English that the caller's next lookups rely on.
        setLanguage({QStringLiteral("en"), std::nullopt, QStringLiteral("US")});
    }

    // Takes the singleton from the window's own engine, so that a push moves the view on screen.
    // Another engine would have its own instance.
    routing::Router *router()
    {
        return window.engine()->singletonInstance<routing::Router *>(
            qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
    }

    // Enters the account and waits until the rail shows the monitor entry, which tells that the
    // shell has replaced the form.
    void signIn()
    {
        ASSERT_TRUE(waitFor([&] { return showsText(view(), texts().authSignIn()); }));
        type(0, QStringLiteral("demo"));
        type(1, QStringLiteral("demo1234"));
        QTest::keyClick(&window, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return railItem(texts().featureMonitor()) != nullptr; }));
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    harness::RootViewContainer root;
    QQuickView window;
};

// The sign-in form with its field error, then with the service's refusal of the credentials,
// then the language page over it.
TEST_F(LanguageSwitchFlowTest, signInScreen_errorsAndLanguagePage_followBothLanguages)
{
    ASSERT_TRUE(waitFor([&] { return showsText(view(), texts().authSignIn()); }));
    ASSERT_TRUE(click(findText(view(), texts().authNext())));
    ASSERT_TRUE(waitFor([&] { return showsText(view(), texts().authFieldRequired()); }));
    expectEveryTextFollows("sign_in_empty");

    type(0, QStringLiteral("demo"));
    type(1, QStringLiteral("not the password"));
    ASSERT_TRUE(click(findText(view(), texts().authNext())));
    ASSERT_TRUE(waitFor([&] { return showsText(view(), texts().authWrongUsernameOrPassword()); }));
    expectEveryTextFollows("sign_in_refused");

    // Slow to answer: the form is held while the sign-in runs.
    hub.addFailure(tolvex::testing::failure(kLogin, testhub::FailureMode::Hang));
    // Only the password is typed again; the user name is still in its field from the refused
    // attempt.
    type(1, QStringLiteral("demo1234"));
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::qWait(300);
    expectEveryTextFollows("sign_in_waiting");

    router()->push(routing::Location::parse(QStringLiteral("/locale")));
    ASSERT_TRUE(waitFor([&] { return showsText(view(), texts().settingsLanguageAuto()); }));
    expectEveryTextFollows("locale_page");
}

// Every section of the rail, the dashboard while it loads, the live screen's, the replay card's
// and the customer browser's failure views, the status menu, the device search and the settings
// dialog.
TEST_F(LanguageSwitchFlowTest, signedInSectionsAndDialogs_eachOpen_followBothLanguages)
{
    // The media server nodes and a customer's children fail at once and for good, as after their
    // retries: the live screen, the replay card and the customer browser show their failure views.
    const state::ProviderOptions once {.retry = state::noRetry};
    root.container->overrideWith(live::mediaServerNodesProvider,
        state::AsyncProvider<hub::ApiVideoNodesVo>(
            [](state::Ref &) -> state::Task<hub::ApiVideoNodesVo> {
                // The error carries a message key instead of finished words, so its text can be
                // worded again when the language changes.
                throw PlainException(CatalogueText(MessageKey::liveFailedToGetMediaNodes));
                // Not reached, but needed: co_return is what makes the lambda a coroutine, so that
                // the error is raised inside the task.
                co_return {};
            },
            once));
    root.container->overrideWith(customers::customerChildrenProvider,
        state::Family<state::AsyncProvider<QList<hub::ApiCustomerVo>>, customers::CustomerChildrenKey>(
            [](state::Ref &, customers::CustomerChildrenKey) -> state::Task<QList<hub::ApiCustomerVo>> {
                throw PlainException(CatalogueText(MessageKey::customerFailedToFetchChildren));
                co_return {};
            },
            once));
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceItem") != nullptr; }));
    // The dashboard waits for its map configuration meanwhile.
    QTest::qWait(500);
    expectEveryTextFollows("dashboard");

    // Holds pointers to the label methods and not the labels, so each label is read when its
    // button is clicked.
    const struct
    {
        const char *name;
        QString (S::*label)() const;
        const char *shows;
    } sections[] = {
        {"customers", &S::featureCustomers, "CustomerScreen"},
        {"live", &S::featureLive, "LiveScreen"},
        {"replay", &S::featureReplay, "ReplayScreen"},
        {"downloads", &S::featureDownloads, "DownloadTaskListScreen"},
    };
    for (const auto &section : sections) {
        ASSERT_TRUE(click(railItem((texts().*section.label)()))) << section.name;
        ASSERT_TRUE(waitFor([&] { return firstOf(section.shows) != nullptr; })) << section.name;
        QTest::qWait(400);
        expectEveryTextFollows(section.name);
    }

    ASSERT_TRUE(click(railItem(texts().featureMonitor())));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceStatusPicker") != nullptr; }));
    ASSERT_TRUE(click(firstOf("DeviceStatusPicker")));
    // Searches from the content item because the menu is shown in the overlay, outside the root
    // view.
    ASSERT_TRUE(waitFor([&] {
        return findItem(
            window.contentItem(), [](QQuickItem *item) { return item->inherits("QQuickMenuItem"); });
    }));
    expectEveryTextFollows("status_menu");
    QTest::keyClick(&window, Qt::Key_Escape);

    ASSERT_TRUE(click(firstOf("DeviceSearchBar")));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") != nullptr; }));
    QTest::qWait(300);
    expectEveryTextFollows("device_search");
    QTest::keyClick(&window, Qt::Key_Escape);
    // The search screen has to be gone before the next click, which is aimed at the customer name
    // in the shell behind it.
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") == nullptr; }));

    const QString customer
        = root.container->read(auth::authControllerProvider).value()->customerName.value_or(QString());
    ASSERT_TRUE(click(findText(view(), customer)));
    ASSERT_TRUE(waitFor([&] { return showsText(view(), texts().settingsUserSettings()); }));
    QTest::qWait(300);
    expectEveryTextFollows("settings");
}

// The device card of a device that has driven far: its odometer, speed and voltage read as plain
// decimals, never in an exponent form.
TEST_F(LanguageSwitchFlowTest, deviceCard_largeValues_plainDecimals)
{
    const QString fullDevice = QStringLiteral("862030000041024");
    QFile file(QStringLiteral(TOLVEX_HUB_FIXTURE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fixture = file.readAll();
    const auto devices = nlohmann::ordered_json::parse(fixture.begin(), fixture.end()).at("devices");
    // Stays null if the fixture lacks the device, which the ASSERT after the loop catches before a
    // shadow is altered.
    nlohmann::ordered_json shadow;
    for (const auto &device : devices) {
        if (device.at("info").at("id") == fullDevice.toStdString())
            shadow = device.at("shadow");
    }
    ASSERT_FALSE(shadow.is_null());
    // Plants a successful answer by way of a failure rule: status 200 and a JSON body whose data
    // array holds just this one shadow. The three readings get the same value, and the rest of the
    // shadow stays as in the fixture.
    const auto answerShadow = [&](double value) {
        shadow["deviceData"]["odometer"] = value;
        shadow["deviceData"]["speed"] = value;
        shadow["deviceData"]["voltage"] = value;
        testhub::FailureRule answer = tolvex::testing::failure(kShadows, testhub::FailureMode::Status);
        answer.status = 200;
        answer.contentType = "application/json";
        answer.body = QByteArray::fromStdString(
            nlohmann::ordered_json{{"code", 0}, {"data", nlohmann::ordered_json::array({shadow})}, {"msg", "success"}}
                .dump());
        answer.persistent = true;
        hub.reset();
        hub.addFailure(answer);
    };
    // Finds the value shown under a title in the current language. Without such an item it returns
    // an empty text, so a wait simply goes on and a comparison fails instead of reading through
    // null.
    const auto statValue = [&](const QString &title) {
        QQuickItem *stat = findItem(view(), [&](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("Stat"))
                && item->property("title").toString() == title && item->property("value").isValid();
        });
        return stat ? stat->property("value").toString() : QString();
    };

    answerShadow(100000);
    signIn();
    QQuickItem *row = nullptr;
    ASSERT_TRUE(waitFor([&] {
        row = findItem(view(), [&](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DeviceItem"))
                && item->property("imei").toString() == fullDevice;
        });
        return row != nullptr;
    }));
    // Searches within the row found above, so that the avatar of another device cannot be clicked.
    ASSERT_TRUE(click(findItem(row, [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DeviceAvatar"));
    })));
    // With the usual six significant digits, 100000 would still be written out but 2000000 would
    // become "2e+06". The two values stand on either side of that change, and both are expected
    // with one decimal.
    for (const auto &shown : {std::pair{100000.0, "100000.0"}, std::pair{2000000.0, "2000000.0"}}) {
        const QString text = QString::fromLatin1(shown.second);
        SCOPED_TRACE(shown.second);
        answerShadow(shown.first);
        // Makes the provider fetch again. The new answer must be planted before this, or the old
        // value could be loaded once more.
        root.container->invalidate(
            devices::deviceShadowsProvider(root.container->read(customers::selectedCustomerProvider).customerId));
        EXPECT_TRUE(waitFor([&] { return statValue(texts().deviceOdometer()) == text; }))
            << statValue(texts().deviceOdometer()).toStdString();
        // No wait is needed here, since speed and voltage come in the same answer as the odometer
        // just seen.
        EXPECT_EQ(statValue(texts().deviceSpeed()), text);
        EXPECT_EQ(statValue(texts().deviceVoltage()), text);
    }
    window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath(QStringLiteral("device_card_large_values.png")));
}

} // namespace
