#pragma once

#include "core/services/notification_client.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <chrono>

/// Notifications through the freedesktop notification service (org.freedesktop.Notifications)
/// on the D-Bus session bus. The service numbers notifications itself, so the number it gave
/// to our id last is passed as `replaces_id` and a task's notification replaces its earlier one.
/// A notification whose id still waits for the service's answer follows once that answer is in,
/// so that it too can name the number to replace.
class FreedesktopNotificationClient : public QObject, public NotificationClient
{
    Q_OBJECT

public:
    /// Qt's default of 25 s would keep a request open far too long for a service that hangs.
    static constexpr std::chrono::milliseconds kCallTimeout{3000};

    explicit FreedesktopNotificationClient(const QDBusConnection &connection = QDBusConnection::sessionBus(),
                                           QObject *parent = nullptr);

    /// The freedesktop service asks for nothing beforehand.
    void initialize() override {}
    void show(const DesktopNotification &notification) override;

signals:
    /// The request for `id` was answered, failed or timed out.
    void requestFinished(qint32 id);

private:
    void send(const DesktopNotification &notification);
    void finish(qint32 id);

    QDBusConnection m_connection;
    QHash<qint32, quint32> m_serverIds;
    /// The ids with a request under way, each with the notifications that wait for it.
    QHash<qint32, QList<DesktopNotification>> m_waiting;
    bool m_failureLogged = false;
};
