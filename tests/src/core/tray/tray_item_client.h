#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <QVariantMap>

#include <optional>

/// One row of a tray item's exported menu as a tray host sees it.
struct ExportedMenuRow
{
    int id = 0;
    QString type;
    QString label;
};

/// What a tray host sends to the tray item that the application registered: clicks on the icon
/// and the menu's layout and item events. Every call waits for its answer while the event loop
/// runs, since the item answers from this thread.
class TrayItemClient
{
public:
    explicit TrayItemClient(QString service)
        : m_service(std::move(service))
    {
    }

    bool activate() { return call(itemCall(QStringLiteral("Activate"))).has_value(); }
    bool contextMenu() { return call(itemCall(QStringLiteral("ContextMenu"))).has_value(); }

    /// A property of the item, unwrapped from its variant.
    std::optional<QVariant> itemProperty(const QString &name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(m_service, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << name;
        const std::optional<QDBusMessage> reply = call(get);
        if (!reply)
            return std::nullopt;
        return reply->arguments().value(0).value<QDBusVariant>().variant();
    }

    /// The title of the item's tooltip.
    std::optional<QString> toolTipTitle()
    {
        const std::optional<QVariant> value = itemProperty(QStringLiteral("ToolTip"));
        if (!value)
            return std::nullopt;
        const QDBusArgument argument = value->value<QDBusArgument>();
        QString iconName;
        QString title;
        QString subTitle;
        argument.beginStructure();
        argument >> iconName;
        argument.beginArray();
        while (!argument.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray pixels;
            argument.beginStructure();
            argument >> width >> height >> pixels;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> subTitle;
        argument.endStructure();
        return title;
    }

    /// The rows of the top-level menu, in order.
    std::optional<QList<ExportedMenuRow>> menuRows()
    {
        QDBusMessage getLayout = menuCall(QStringLiteral("GetLayout"));
        getLayout << 0 << -1 << QStringList();
        const std::optional<QDBusMessage> reply = call(getLayout);
        if (!reply)
            return std::nullopt;
        const QDBusArgument layout = reply->arguments().value(1).value<QDBusArgument>();
        QList<ExportedMenuRow> rows;
        layout.beginStructure();
        int rootId = 0;
        QVariantMap rootProperties;
        layout >> rootId >> rootProperties;
        layout.beginArray();
        while (!layout.atEnd()) {
            QDBusVariant child;
            layout >> child;
            const QDBusArgument row = child.variant().value<QDBusArgument>();
            ExportedMenuRow parsed;
            QVariantMap properties;
            row.beginStructure();
            row >> parsed.id >> properties;
            row.endStructure();
            parsed.type = properties.value(QStringLiteral("type"), QStringLiteral("standard")).toString();
            parsed.label = properties.value(QStringLiteral("label")).toString();
            rows.append(parsed);
        }
        layout.endArray();
        layout.endStructure();
        return rows;
    }

    /// Clicks the menu row with `id`.
    bool clickMenuRow(int id)
    {
        QDBusMessage event = menuCall(QStringLiteral("Event"));
        event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0u;
        return call(event).has_value();
    }

private:
    QDBusMessage itemCall(const QString &method) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_service, QStringLiteral("/StatusNotifierItem"),
                                                              QStringLiteral("org.kde.StatusNotifierItem"), method);
        message << 0 << 0;
        return message;
    }

    QDBusMessage menuCall(const QString &method) const
    {
        return QDBusMessage::createMethodCall(m_service, QStringLiteral("/MenuBar"),
                                              QStringLiteral("com.canonical.dbusmenu"), method);
    }

    /// The answer to `message`, or nothing on an error; a generous guard ends a wait that would
    /// otherwise hang the test run.
    static std::optional<QDBusMessage> call(const QDBusMessage &message)
    {
        QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(message));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (!watcher.isFinished())
            loop.exec();
        // Work that the call queued on this thread runs before the caller looks at its effects.
        QCoreApplication::processEvents();
        const QDBusMessage reply = watcher.reply();
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply;
    }

    QString m_service;
};
