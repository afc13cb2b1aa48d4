#include "main_window.h"

#include <tolvex/startup_failure.h>
#include <tolvex/window_manager.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

/// The host's window as the host program sets it up.
struct HostWindow
{
    MainWindow main;
    QQuickView &window = main.view();
    HostPluginRegistry &registry = main.registry();
};

TEST(MainWindow, setUp_registersTheHostsPluginsOnceInOrder_andLeavesTheWindowHidden)
{
    MainWindow main;
    EXPECT_EQ(main.registry().names(),
        (QStringList {QString::fromLatin1(tolvex::kWindowManagerPluginName),
            QString::fromLatin1(tolvex::kStartupFailurePluginName)}));
    EXPECT_NE(qobject_cast<tolvex::StartupFailureReporter *>(
                  main.registry().plugin(QString::fromLatin1(tolvex::kStartupFailurePluginName))),
        nullptr);
    auto *windowManager = qobject_cast<tolvex::WindowManager *>(
        main.registry().plugin(QString::fromLatin1(tolvex::kWindowManagerPluginName)));
    ASSERT_NE(windowManager, nullptr);
    // The plug-in serves this window: its bounds are the window's.
    main.view().resize(640, 480);
    EXPECT_EQ(windowManager->bounds().size(), QSizeF(640, 480));
    EXPECT_EQ(main.view().resizeMode(), QQuickView::SizeRootObjectToView);
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.view().isVisible());
}

// Loads the App library the way the host does and runs its entry.
TEST(AppEntry, entry_firstThenSecondLaunch_showsWindowThenHandsOver)
{
    // The single-instance socket lives in the documents folder of this test's own home.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));

    QLibrary library(QStringLiteral(TOLVEX_APP_LIBRARY));
    auto entry = reinterpret_cast<tolvex::AppEntryFunction>(library.resolve(tolvex::kAppEntrySymbol));
    ASSERT_NE(entry, nullptr) << qPrintable(library.errorString());

    HostWindow first;
    // The window sequence shows the window on a later turn, after the root view is loaded.
    bool rootViewBeforeShown = false;
    QObject::connect(&first.window, &QWindow::visibleChanged, &first.window, [&](bool visible) {
        if (visible)
            rootViewBeforeShown = first.window.rootObject() != nullptr;
    });
    ASSERT_EQ(entry(&first.window, &first.registry), tolvex::kAppEntryContinue);
    // The replay player's library loads on a worker before the root view is built.
    EXPECT_FALSE(first.window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.window.isVisible(); }, 30'000));
    EXPECT_TRUE(rootViewBeforeShown);
    EXPECT_EQ(first.window.size(), QSize(800, 500));
    EXPECT_TRUE(first.window.flags().testFlag(Qt::FramelessWindowHint));

    first.window.resize(1000, 700);
    HostWindow second;
    EXPECT_EQ(entry(&second.window, &second.registry), tolvex::kAppEntryExitSuccess);
    EXPECT_EQ(tolvex::exitStatusOfEntryAnswer(tolvex::kAppEntryExitSuccess), 0);
    EXPECT_FALSE(second.window.isVisible());
    // The running instance brings its window back with the start options.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.window.size() == QSize(800, 500); }));
}

// A single-instance lock that cannot be taken, as on a full disk: the host shows why, and the
// launch ends with the socket error's status.
TEST(AppEntry, entry_lockThatCannotBeTaken_isReportedByTheHost)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString documents = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QCoreApplication::applicationName());
    // A folder where the lock file would be made: no launch ever takes that lock.
    ASSERT_TRUE(QDir().mkpath(QDir(documents).filePath(QStringLiteral("socket.lock"))));

    QLibrary library(QStringLiteral(TOLVEX_APP_LIBRARY));
    auto entry = reinterpret_cast<tolvex::AppEntryFunction>(library.resolve(tolvex::kAppEntrySymbol));
    ASSERT_NE(entry, nullptr) << qPrintable(library.errorString());
    HostWindow host;
    QString reported;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            reported = box->informativeText();
            box->accept();
        }
    });
    closer.start(10);
    const int answer = entry(&host.window, &host.registry);
    EXPECT_EQ(tolvex::exitStatusOfEntryAnswer(answer), 255);
    EXPECT_TRUE(reported.startsWith(QStringLiteral("Socket create error: "))
        && reported.contains(QStringLiteral("socket.lock")))
        << qPrintable(reported);
    EXPECT_FALSE(host.window.isVisible());
}

} // namespace
