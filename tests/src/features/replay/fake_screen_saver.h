#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>

/// A freedesktop screen saver service on its own session-bus connection, so that the
/// inhibitor's calls really travel through the bus. It hands out cookies from 7 and records the
/// inhibitions in force.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    FakeScreenSaver()
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName()))
    {
    }

    ~FakeScreenSaver() override
    {
        m_connection.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        m_connection.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(connectionName());
    }

    bool start()
    {
        return m_connection.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this,
                                           QDBusConnection::ExportAllSlots)
            && m_connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }

    /// The cookies of the inhibitions in force.
    const QList<uint> &inhibitions() const { return m_inhibitions; }
    int inhibitCalls() const { return m_inhibitCalls; }
    QString lastApplication() const { return m_lastApplication; }

public slots:
    uint Inhibit(const QString &applicationName, const QString &)
    {
        ++m_inhibitCalls;
        m_lastApplication = applicationName;
        m_inhibitions.append(m_nextCookie);
        return m_nextCookie++;
    }

    void UnInhibit(uint cookie) { m_inhibitions.removeAll(cookie); }

private:
    static QString connectionName() { return QStringLiteral("fake-screen-saver"); }

    QDBusConnection m_connection;
    QList<uint> m_inhibitions;
    int m_inhibitCalls = 0;
    QString m_lastApplication;
    uint m_nextCookie = 7;
};
