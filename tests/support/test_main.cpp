#include <gtest/gtest.h>

#include <QStandardPaths>

#ifdef TOLVEX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // Settings, caches and documents of a test never touch the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("TolvexTest"));
    TestApplication::setApplicationName(QStringLiteral("TolvexIoTTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
