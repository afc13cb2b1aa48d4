#pragma once

#include "core/services/notification_client.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <chrono>

/// Notifications through the freedesktop notification service (org.freedesktop.Notifications)
/// on the D-Bus session bus. The service numbers notifications itself, so the number it gave
/// to our id last is passed as `replaces_id` and a task's notification replaces its earlier one.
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
    QDBusConnection m_connection;
    QHash<qint32, quint32> m_serverIds;
    bool m_failureLogged = false;
};
