/*
 * Turns a start-up failure reason into a line on standard error and a modal critical box. The
 * box's title and heading come from a JSON catalogue picked by locale, with built-in English texts
 * behind them. A missing or unreadable catalogue therefore still yields a complete message.
 */
#include "startup_failure_dialog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>

namespace {

/// The catalogue file of the locale the application would choose: the stored choice, else the
/// system's language; US English for any other.
QString catalogueFile()
{
    QString locale = QSettings().value(QStringLiteral("locale")).toString();
    if (locale.isEmpty() || locale == QLatin1String("auto")) {
        switch (QLocale::system().language()) {
        case QLocale::Turkish:
            locale = QStringLiteral("tr");
            break;
        case QLocale::Chinese:
            locale = QStringLiteral("zh_CN");
            break;
        // The value stays empty or "auto", matches neither test below and ends at US English, as
        // does a stored "de".
        default:
            break;
        }
    }
    if (locale == QLatin1String("tr"))
        return QStringLiteral(":/catalogue/messages_tr.json");
    if (locale == QLatin1String("zh_CN"))
        return QStringLiteral(":/catalogue/messages_zh-CN.json");
    return QStringLiteral(":/catalogue/messages_en-US.json");
}

QJsonObject catalogue()
{
    QFile file(catalogueFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON gives a null document, whose object is empty, so each lookup falls back to
    // its default.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

void StartupFailureDialog::report(const QString &reason)
{
    const QJsonObject texts = catalogue();
    const QString appName = texts.value(QLatin1String("appName")).toString(QStringLiteral("TolvexIoT"));
    const QString heading = texts.value(QLatin1String("commonCannotStart"))
                                .toString(QStringLiteral("{appName} cannot start"))
                                .replace(QLatin1String("{appName}"), appName);
    // Written before the box, because exec() blocks until the user dismisses it.
    std::fprintf(stderr, "Cannot start: %s\n", qPrintable(reason));

    QMessageBox box(QMessageBox::Critical, appName, heading, QMessageBox::Ok);
    box.setInformativeText(reason);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
