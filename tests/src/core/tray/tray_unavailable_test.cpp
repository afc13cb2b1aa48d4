/*
 * Checks that setting up the tray on a desktop without one is reported a single time and leaves no
 * icon and no window calls. Two controllers share one service, and a message handler collects the
 * tray category's log, so the count covers both set-ups.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/tray/tray_controller.h"
#include "recording_window.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>

namespace {

QStringList g_trayMessages;

void recordTrayMessages(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // The category can be null, so it is tested before the comparison.
    if (context.category && QByteArrayView(context.category) == "tolvex.tray")
        g_trayMessages.append(message);
}

// The offscreen platform offers no system tray, as a desktop without one.
TEST(TrayUnavailableTest, setUp_noSystemTray_logsOnceAndMakesNoIcon)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    S::load(LocaleId{"en", std::nullopt, "US"});
    auto service = std::make_shared<TrayService>();
    auto window = std::make_shared<RecordingWindow>();
    g_trayMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordTrayMessages);
    {
        TrayController firstShell(service, window);
        firstShell.setUp();
    }
    TrayController secondShell(service, window);
    secondShell.setUp();
    // Restored before the checks, so that a failing assertion cannot leave the recorder installed.
    qInstallMessageHandler(previous);

    ASSERT_EQ(g_trayMessages.size(), 1);
    EXPECT_TRUE(g_trayMessages.first().contains(QStringLiteral("no system tray")));
    EXPECT_EQ(service->findChild<QSystemTrayIcon *>(), nullptr);
    EXPECT_TRUE(window->calls->isEmpty());
}

} // namespace
