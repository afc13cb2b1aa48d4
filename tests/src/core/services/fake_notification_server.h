/*
 * Plays the desktop's notification daemon for client tests: it takes the well-known name on the
 * session bus, records each Notify call in order of arrival and answers with an id. A client can
 * reach it only after start() has returned true, and its slots run while the event loop of its
 * thread runs. Destruction gives the name back, so that the next instance can take it.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

/// A freedesktop notification service on its own session-bus connection, so that the client's
/// calls really travel through the bus. It numbers new notifications from 100 and answers the
/// given number when asked to replace one.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        quint32 replacesId;
        QString summary;
        QString body;
        qint32 expireTimeout;
    };

    FakeNotificationServer()
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName()))
    {
    }

    ~FakeNotificationServer() override
    {
        // Object and name go before the connection is closed; closing it by name lets the next
        // instance open a fresh one under the same name.
        m_connection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(connectionName());
    }

    bool start()
    {
        // The object comes first, so the name never appears on the bus without something behind
        // it. The result is false when another process already owns the name.
        return m_connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                           QDBusConnection::ExportAllSlots)
            && m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    const QList<Call> &calls() const { return m_calls; }

public slots:
    // The unnamed parameters must stay: Qt derives the D-Bus signature from the slot's parameter
    // types, and a call with other types would not find it.
    quint32 Notify(const QString &app_name, quint32 replaces_id, const QString &, const QString &summary,
                   const QString &body, const QStringList &, const QVariantMap &, qint32 expire_timeout)
    {
        m_calls.append({app_name, replaces_id, summary, body, expire_timeout});
        // Two new notifications get 100 and 101; a replacement returns its own number and uses up
        // none.
        return replaces_id != 0 ? replaces_id : m_nextId++;
    }

    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

    // Qt sends the non-const reference parameters back as further reply values after the returned
    // name.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("Tolvex tests");
        version = QStringLiteral("1.0");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-notification-server");
    }

private:
    static QString connectionName() { return QStringLiteral("fake-notification-server"); }

    QDBusConnection m_connection;
    QList<Call> m_calls;
    quint32 m_nextId = 100;
};
