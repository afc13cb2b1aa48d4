/*
 * Drives the tray shell from outside, as a desktop would: a fake host on the session bus receives
 * the icon's registration, and a client then sends clicks and menu requests to that item over
 * D-Bus. RecordingWindow logs the operations that reach it, so tests compare its call list with
 * the expected order. The host is started once per test suite, while service, window and shell are
 * new for each test. Tests that need a registered item get it from setUpShell.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/tray/tray_controller.h"
#include "fake_status_notifier_host.h"
#include "recording_window.h"
#include "tray_item_client.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSystemTrayIcon>

namespace {

const LocaleId kEnglish{"en", std::nullopt, "US"};
const LocaleId kTurkish{"tr", std::nullopt, std::nullopt};

/// A tray host on the private session bus, for every test of this program: Qt decides once per
/// run whether the desktop has one.
class TrayDbusTest : public ::testing::Test
{
protected:
    // Runs once for each suite built on this fixture, so TrayMenuTest and TrayDbusTest each start
    // a host and keep it in the same static pointer.
    static void SetUpTestSuite()
    {
        host = new FakeStatusNotifierHost;
        ASSERT_TRUE(host->start());
    }

    static void TearDownTestSuite()
    {
        delete host;
        host = nullptr;
    }

    // Loads English anew because tests switch the language for the whole process. The host keeps
    // items of earlier tests in its list, so the count taken here, before a shell exists, is what
    // tells a new registration from an old one.
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        S::load(kEnglish);
        m_itemsBefore = host->items().size();
    }

    /// Creates the shell's tray controller, sets the tray up and answers the item that Qt
    /// registered with the host since the test began, once it is there.
    std::optional<TrayItemClient> setUpShell()
    {
        shell.emplace(service, window);
        shell->setUp();
        // Registration reaches the host on its own thread and may not be listed when setUp
        // returns. The wait ends on a changed count or at the limit; the check below tells the two
        // apart.
        tolvex::testing::waitUntil([this] { return host->items().size() != m_itemsBefore; }, 20000);
        if (host->items().size() == m_itemsBefore)
            return std::nullopt;
        // The host appends and never removes: with 2 items before and 3 now, the last one belongs
        // to this shell.
        return TrayItemClient(host->items().last());
    }

    /// The id of the menu row labelled `label`, or 0.
    static int rowId(TrayItemClient &item, const QString &label)
    {
        // A failed menu request counts as an empty menu and also gives 0, the id of the menu's
        // root rather than of a row. With equal labels the first row wins.
        for (const ExportedMenuRow &row : item.menuRows().value_or(QList<ExportedMenuRow>()))
            if (row.label == label)
                return row.id;
        return 0;
    }

    static inline FakeStatusNotifierHost *host = nullptr;
    // Held apart from the shell, so that a test can discard the controller and hand the same
    // service, with its icon, to the next one.
    std::shared_ptr<TrayService> service = std::make_shared<TrayService>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::optional<TrayController> shell;

private:
    qsizetype m_itemsBefore = 0;
};

struct MenuCase
{
    LocaleId locale;
    const char *toolTip;
    const char *showWindow;
    const char *exitApp;
};

class TrayMenuTest : public TrayDbusTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(TrayMenuTest, setUp_currentLanguage_toolTipAndKeyedItemsAroundSeparator)
{
    // Replaces the English from SetUp and has to come before setUpShell, so that the tray is set
    // up with this case's texts.
    S::load(GetParam().locale);
    std::optional<TrayItemClient> item = setUpShell();
    ASSERT_TRUE(item);

    // A failed request gives an empty optional, which equals no text, so it fails here too.
    EXPECT_EQ(item->toolTipTitle(), QString::fromUtf8(GetParam().toolTip));
    // TrayItemClient sends its menu calls to this fixed path, so the item must announce the same
    // one.
    EXPECT_EQ(item->itemProperty(QStringLiteral("Menu")).value_or(QVariant()).value<QDBusObjectPath>().path(),
              QStringLiteral("/MenuBar"));
    const std::optional<QList<ExportedMenuRow>> rows = item->menuRows();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ((*rows)[0].type, QStringLiteral("standard"));
    EXPECT_EQ((*rows)[0].label, QString::fromUtf8(GetParam().showWindow));
    EXPECT_EQ((*rows)[1].type, QStringLiteral("separator"));
    EXPECT_EQ((*rows)[2].type, QStringLiteral("standard"));
    EXPECT_EQ((*rows)[2].label, QString::fromUtf8(GetParam().exitApp));
}

INSTANTIATE_TEST_SUITE_P(Languages, TrayMenuTest,
                         ::testing::Values(MenuCase{kEnglish, "TolvexIoT", "Open TolvexIoT APP", "Exit TolvexIoT APP"},
                                           MenuCase{kTurkish, "TolvexIoT", "TolvexIoT uygulamasını Aç",
                                                    "TolvexIoT uygulamasından Çık"}));

TEST_F(TrayDbusTest, clicks_shellRegistered_leftClickShowsShowWindowFocusesExitDestroys)
{
    std::optional<TrayItemClient> item = setUpShell();
    ASSERT_TRUE(item);

    // The client runs pending events before it returns, so the window's calls can be read right
    // after each click.
    ASSERT_TRUE(item->activate());
    EXPECT_EQ(*window->calls, QStringList{QStringLiteral("show")});
    // The host opens the exported menu itself; the window is not touched.
    ASSERT_TRUE(item->contextMenu());
    EXPECT_EQ(*window->calls, QStringList{QStringLiteral("show")});
    ASSERT_TRUE(item->clickMenuRow(rowId(*item, QStringLiteral("Open TolvexIoT APP"))));
    EXPECT_EQ(*window->calls, (QStringList{QStringLiteral("show"), QStringLiteral("focus")}));
    ASSERT_TRUE(item->clickMenuRow(rowId(*item, QStringLiteral("Exit TolvexIoT APP"))));
    EXPECT_EQ(*window->calls, (QStringList{QStringLiteral("show"), QStringLiteral("focus"), QStringLiteral("destroy")}));
}

TEST_F(TrayDbusTest, clicks_afterShellDiscarded_onlyExitActs)
{
    std::optional<TrayItemClient> item = setUpShell();
    ASSERT_TRUE(item);
    // The service and its icon outlive the shell, so the clicks below still arrive and are
    // answered; what changes is which of them reach the window.
    shell.reset();

    ASSERT_TRUE(item->activate());
    ASSERT_TRUE(item->clickMenuRow(rowId(*item, QStringLiteral("Open TolvexIoT APP"))));
    EXPECT_TRUE(window->calls->isEmpty());
    ASSERT_TRUE(item->clickMenuRow(rowId(*item, QStringLiteral("Exit TolvexIoT APP"))));
    EXPECT_EQ(*window->calls, QStringList{QStringLiteral("destroy")});
}

TEST_F(TrayDbusTest, setUp_nextShellInOtherLanguage_sameIconWithNewTextsAndWindow)
{
    // This client stays bound to the first shell's item and is used again after the switch, which
    // shows that the registered icon was kept.
    std::optional<TrayItemClient> item = setUpShell();
    ASSERT_TRUE(item);
    shell.reset();

    S::load(kTurkish);
    auto nextWindow = std::make_shared<RecordingWindow>();
    TrayController nextShell(service, nextWindow);
    nextShell.setUp();
    QCoreApplication::processEvents();

    const std::optional<QList<ExportedMenuRow>> rows = item->menuRows();
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ((*rows)[0].label, QStringLiteral("TolvexIoT uygulamasını Aç"));
    ASSERT_TRUE(item->activate());
    ASSERT_TRUE(item->clickMenuRow(rowId(*item, QStringLiteral("TolvexIoT uygulamasından Çık"))));
    EXPECT_TRUE(window->calls->isEmpty());
    // Activating adds "show" and the exit row adds "destroy" to the new window alone, though the
    // first window is still alive.
    EXPECT_EQ(*nextWindow->calls, (QStringList{QStringLiteral("show"), QStringLiteral("destroy")}));
    EXPECT_EQ(service->findChildren<QSystemTrayIcon *>().size(), 1);
}

TEST_F(TrayDbusTest, setUp_iconImageMissing_stopsAfterToolTipWithoutMenu)
{
    // Examines the icon object inside the service, since an icon that is not shown does not
    // register with the host and setUpShell would find no item.
    TrayController shellWithoutImage(service, window, QStringLiteral(":/no/such/image.png"));
    shellWithoutImage.setUp();

    const auto *icon = service->findChild<QSystemTrayIcon *>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("TolvexIoT"));
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->contextMenu(), nullptr);
}

} // namespace
