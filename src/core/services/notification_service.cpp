/*
 * Turns download events into desktop notifications. Each public method looks up the body and
 * subtitle for its event on every call and hands them to the private show(), which checks the id,
 * initialises the client once and forwards the request. notificationId() derives from a task id a
 * number that passes this check.
 */
#include "core/services/notification_service.h"

#include "core/constant/localization/generated/l10n.h"

#include <limits>
#include <stdexcept>

NotificationService::NotificationService(std::unique_ptr<NotificationClient> client)
    : m_client(std::move(client))
{
}

void NotificationService::showDownloadStarted(qint64 id, const QString &title)
{
    const S &s = *S::current();
    show(id, title, s.downloadNotifyStartedBody(), s.downloadNotifyStartedSubtitle());
}

void NotificationService::showDownloadCompleted(qint64 id, const QString &title)
{
    const S &s = *S::current();
    show(id, title, s.downloadNotifyCompletedBody(), s.downloadNotifyCompletedSubtitle());
}

void NotificationService::showDownloadFailed(qint64 id, const QString &title)
{
    const S &s = *S::current();
    show(id, title, s.downloadNotifyFailedBody(), s.downloadNotifyFailedSubtitle());
}

void NotificationService::showMosaicFailed(qint64 id, const QString &title)
{
    const S &s = *S::current();
    show(id, title, s.downloadNotifyMosaicFailedBody(), s.downloadNotifyMosaicFailedSubtitle());
}

qint32 NotificationService::notificationId(const QString &taskId)
{
    quint32 hash = 2166136261u;
    for (const char byte : taskId.toUtf8()) {
        // Where char is signed, a byte such as 0xC3 would be sign-extended and flip the upper 24
        // bits too; the cast makes it 195.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    // An empty task id skips the loop and gives 2166136261 - 4294967296 = -2128831035.
    return static_cast<qint32>(hash);
}

void NotificationService::show(qint64 id, const QString &title, const QString &body, const QString &subtitle)
{
    // Checked first, so a refused id does not trigger the initialisation: 2147483647 passes,
    // 2147483648 throws.
    if (id < std::numeric_limits<qint32>::min() || id > std::numeric_limits<qint32>::max()) {
        throw std::invalid_argument("notification id outside the signed 32-bit range");
    }
    // The platform's initialisation (on macOS the permission request) goes out right before the
    // first notification, which is also when the first download status change creates this service.
    if (!m_initialized) {
        // Set before the call, so an initialize() that throws is not tried again.
        m_initialized = true;
        m_client->initialize();
    }
    m_client->show({static_cast<qint32>(id), title, body, subtitle});
}
