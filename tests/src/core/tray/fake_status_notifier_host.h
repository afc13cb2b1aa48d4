#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>
#include <QThread>

/// The status-notifier watcher of a tray host (org.kde.StatusNotifierWatcher) with a host
/// registered, so that Qt finds a tray on the session bus and registers its icon there. It
/// answers on a thread of its own: Qt asks the watcher with blocking calls from the thread that
/// makes the icon.
class FakeStatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const
    {
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

    Q_INVOKABLE bool attach()
    {
        m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName());
        return m_connection.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                               | QDBusConnection::ExportAllProperties)
            && m_connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    Q_INVOKABLE void detach()
    {
        m_connection.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        m_connection.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(connectionName());
    }

public slots:
    /// `service` is a bus name with the item at /StatusNotifierItem, or an object path on the
    /// caller's bus name.
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        const QString item = service.startsWith(QLatin1Char('/')) ? message.service() : service;
        {
            QMutexLocker lock(&m_mutex);
            m_items.append(item);
        }
        emit StatusNotifierItemRegistered(item);
    }

    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    static QString connectionName() { return QStringLiteral("fake-status-notifier-watcher"); }

    QDBusConnection m_connection{QString()};
    mutable QMutex m_mutex;
    QStringList m_items;
};

/// Runs a FakeStatusNotifierWatcher on its own thread for as long as it exists.
class FakeStatusNotifierHost
{
public:
    FakeStatusNotifierHost()
    {
        m_watcher.moveToThread(&m_thread);
        m_thread.start();
    }

    ~FakeStatusNotifierHost()
    {
        QMetaObject::invokeMethod(&m_watcher, &FakeStatusNotifierWatcher::detach, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool start()
    {
        bool attached = false;
        QMetaObject::invokeMethod(&m_watcher, &FakeStatusNotifierWatcher::attach, Qt::BlockingQueuedConnection,
                                  &attached);
        return attached;
    }

    /// The bus names of the registered items, oldest first.
    QStringList items() const { return m_watcher.registeredItems(); }

private:
    QThread m_thread;
    FakeStatusNotifierWatcher m_watcher;
};
