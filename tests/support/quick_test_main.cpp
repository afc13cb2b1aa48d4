#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest>

/// Makes the application's QML modules importable in every Qt Quick test file.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { QStandardPaths::setTestModeEnabled(true); }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(tolvex_quick_test, QuickTestSetup)

#include "quick_test_main.moc"
