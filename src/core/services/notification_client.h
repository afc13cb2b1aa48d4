#pragma once

#include <QString>

#include <memory>

/// One desktop notification; a later one with the same id takes the earlier one's place.
struct DesktopNotification
{
    qint32 id = 0;
    QString title;
    QString body;
    /// Shown by macOS only.
    QString subtitle;
};

/// The desktop's notification service. Requests are handed over without waiting and reach the
/// platform in call order; a notification that cannot be shown is logged, never reported back.
class NotificationClient
{
public:
    virtual ~NotificationClient() = default;

    /// Asks for what the platform needs before the first notification (on macOS the operator's
    /// permission to alert, play sounds and badge the icon).
    virtual void initialize() = 0;
    virtual void show(const DesktopNotification &notification) = 0;
};

/// The client of the platform the application was built for.
std::unique_ptr<NotificationClient> createPlatformNotificationClient();
