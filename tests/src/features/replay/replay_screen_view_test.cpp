#include "core/routing/router.h"
#include "core/theme/bundled_fonts.h"
#include "features/devices/application/device_selection.h"
#include "features/replay/application/replay_segments.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tolvex;
using namespace tolvex::replay;
using harness::findItem;
using harness::showsText;

namespace {

/// The application's root view, signed in, on the replay section; the wall clock shows the
/// recordings' day.
class ReplayScreenViewTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        registerBundledFonts();
        container.overrideWithValue(settings::preferenceStoreProvider,
                                    std::shared_ptr<settings::PreferenceStore>(std::make_shared<settings::SettingsPreferenceStore>(
                                        preferences.filePath("preferences.ini"))));
        const auto &recording = testhub::HubService::builtInFixture()["recordings"][0];
        imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        hub.setRecordingsDate(kToday);
        wallClock->now = QDateTime(kToday, QTime(15, 0)).toMSecsSinceEpoch();
        shared = std::shared_ptr<state::Container>(&container, [](state::Container *) {});
        ASSERT_TRUE(harness::showRootView(window, shared, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 760)));
        router = window.engine()->singletonInstance<routing::Router *>(qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(settle([&] { return router->location().startsWith("/dashboard"); }));
        router->go(QStringLiteral("/replay"));
        ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    }
    void TearDown() override { S::load(LocaleId{"en", std::nullopt, "US"}); }

    QQuickItem *root() { return window.contentItem(); }
    bool shows(const QString &text)
    {
        return settle([&] { return showsText(root(), text); });
    }
    QQuickItem *named(const QString &name)
    {
        return findItem(root(), [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }
    QQuickItem *firstRow()
    {
        return findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayItem") && item->isVisible()
                && item->y() < 1;
        });
    }
    void selectChannel() { container.notifier(devices::globalDeviceSelectedControllerProvider).select(1, imei); }
    void shoot(const QString &name)
    {
        QTest::qWait(450);
        const QString folder = qEnvironmentVariable("TOLVEX_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            window.grabWindow().save(QDir(folder).filePath(name + ".png"));
        }
    }

    const QDate kToday{2025, 3, 7};
    QString imei;
    QTemporaryDir preferences;
    std::shared_ptr<state::Container> shared;
    QQuickView window;
    routing::Router *router = nullptr;
};

TEST_F(ReplayScreenViewTest, hoverShowsSizeAndUploadButtonOnlyOverTheRow)
{
    selectChannel();
    ASSERT_TRUE(settle([&] { return firstRow() != nullptr; }));
    QQuickItem *row = firstRow();
    const auto actions = [&] {
        return findItem(row, [](QQuickItem *item) { return item->objectName() == "hoverActions"; });
    };
    ASSERT_NE(actions(), nullptr);
    EXPECT_FALSE(actions()->isVisible());
    QTest::mouseMove(&window, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    ASSERT_TRUE(settle([&] { return actions()->isVisible(); }));
    EXPECT_NE(findItem(actions(), [](QQuickItem *item) { return item->property("text").toString().endsWith(" MB"); }),
              nullptr);
    QTest::mouseMove(&window, QPoint(4, window.height() - 4));
    EXPECT_TRUE(settle([&] { return !actions()->isVisible(); }));
}

TEST_F(ReplayScreenViewTest, screensInEveryLanguage)
{
    const LocaleId locales[] = {{"en", std::nullopt, "US"}, {"tr", std::nullopt, std::nullopt}, {"zh", std::nullopt, "CN"}};
    const char *names[] = {"en-US", "tr", "zh-CN"};
    for (int i = 0; i < 3; ++i) {
        S::load(locales[i]);
        const QString name = QString::fromLatin1(names[i]);
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, std::nullopt);
        ASSERT_TRUE(shows(S::current()->replaySelectDeviceChannel()));
        shoot("replay_no_selection_" + name);

        selectChannel();
        ASSERT_TRUE(settle([&] { return firstRow() != nullptr; }));
        ASSERT_TRUE(shows(S::current()->replaySelectVideoSegment()));
        shoot("replay_list_" + name);

        ASSERT_TRUE(harness::click(named("chipLabel")));
        ASSERT_TRUE(shows(S::current()->commonOk()));
        shoot("replay_date_picker_" + name);
        QTest::keyClick(&window, Qt::Key_Escape);
        ASSERT_TRUE(settle([&] { return !showsText(root(), S::current()->commonOk()); }));

        router->push(routing::Location::parse(QStringLiteral("/replay-settings")));
        ASSERT_TRUE(shows("Istanbul Replay"));
        shoot("replay_preferences_" + name);
        router->pop();
        ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    }
}

} // namespace
