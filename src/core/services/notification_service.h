#pragma once

#include "core/services/notification_client.h"

#include <QString>

#include <memory>

/// The desktop notifications of background downloads: started, completed, failed and a failed
/// mosaic burn-in, titled with the file name, with body and subtitle in the current UI language.
/// All notifications of one download share one id, so each replaces the one before.
class NotificationService
{
public:
    explicit NotificationService(std::unique_ptr<NotificationClient> client);

    /// Each throws std::invalid_argument, and shows nothing, for an id outside signed 32 bits.
    void showDownloadStarted(qint64 id, const QString &title);
    void showDownloadCompleted(qint64 id, const QString &title);
    void showDownloadFailed(qint64 id, const QString &title);
    /// A completed download whose privacy mosaic could not be burnt in: the file is unmasked.
    void showMosaicFailed(qint64 id, const QString &title);

    /// The notification id of a download task: the 32-bit FNV-1a hash of the task id's UTF-8
    /// bytes as a signed number, the same in every run.
    static qint32 notificationId(const QString &taskId);

private:
    void show(qint64 id, const QString &title, const QString &body, const QString &subtitle);

    std::unique_ptr<NotificationClient> m_client;
    bool m_initialized = false;
};
