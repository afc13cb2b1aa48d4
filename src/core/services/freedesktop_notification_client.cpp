/*
 * Shows notifications through the desktop's D-Bus service, with at most one request in flight per
 * notification id. show sends or queues, send makes the asynchronous call, and its reply leads to
 * finish, which sends the next queued one. An id's key in m_waiting marks a request in flight,
 * even when its list is empty.
 */
#include "core/services/freedesktop_notification_client.h"

#include "core/services/services_logging.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The server's own default display time.
constexpr qint32 kServerDefaultTimeout = -1;

} // namespace

FreedesktopNotificationClient::FreedesktopNotificationClient(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
}

void FreedesktopNotificationClient::show(const DesktopNotification &notification)
{
    const auto waiting = m_waiting.find(notification.id);
    if (waiting != m_waiting.end()) {
        // Queued because the server's id is not known until the reply. If two notifications with
        // id 7 come quickly and the first reply is 42, the second is sent with 42 and replaces the
        // first instead of appearing beside it.
        waiting->append(notification);
        return;
    }
    m_waiting.insert(notification.id, {});
    send(notification);
}

void FreedesktopNotificationClient::send(const DesktopNotification &notification)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // The order and types follow the Notify signature. The second argument is the notification to
    // replace, where 0 asks for a new one.
    call << QCoreApplication::applicationName() << m_serverIds.value(notification.id, 0u) << QString()
         << notification.title << notification.body << QStringList() << QVariantMap() << kServerDefaultTimeout;
    auto *watcher = new QDBusPendingCallWatcher(
        m_connection.asyncCall(call, static_cast<int>(kCallTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id = notification.id](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<quint32> reply = *finished;
                if (reply.isError()) {
                    // A missing notification service must not flood the log or stop a download.
                    if (!m_failureLogged) {
                        m_failureLogged = true;
                        qCWarning(lcServices).noquote()
                            << "Desktop notifications cannot be shown, further failures are not logged:"
                            << reply.error().name() << reply.error().message();
                    }
                } else {
                    // Must be stored before finish, whose send reads it.
                    m_serverIds.insert(id, reply.value());
                }
                finish(id);
            });
}

void FreedesktopNotificationClient::finish(qint32 id)
{
    QList<DesktopNotification> &waiting = m_waiting[id];
    if (waiting.isEmpty()) {
        // Removed before the signal, so a slot that calls show for this id sends at once.
        m_waiting.remove(id);
    } else {
        send(waiting.takeFirst());
    }
    emit requestFinished(id);
}

std::unique_ptr<NotificationClient> createPlatformNotificationClient()
{
    return std::make_unique<FreedesktopNotificationClient>();
}
