/*
 * Downloads a JSON manifest and compares the version it requires with the running one. The
 * comparison awaits the download, which reports its failures as an empty text, so an unreachable
 * host or a broken manifest never forces an update. The download address is a side result, stored
 * in the client for a later call to read.
 */
#include "core/update/desktop_force_update_client.h"

#include "core/state/awaitables.h"
#include "core/update/semantic_version.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkReply>

#include <memory>

namespace tolvex::update {

namespace {

constexpr int kFetchTimeoutMs = 10000;

// Deletes the reply through the event loop. Qt forbids deleting a reply directly in a slot
// connected to its finished signal, and this also covers the early returns of the coroutine.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Logs the reason and returns the empty text that callers take as "version unknown".
QString failed(const QString &error)
{
    qDebug().noquote() << "Force update check failed: " + error;
    return {};
}

} // namespace

DesktopForceUpdateClient::DesktopForceUpdateClient(QUrl manifestUrl, QString runningVersion, QObject *parent)
    : QObject(parent), m_manifestUrl(std::move(manifestUrl)), m_runningVersion(std::move(runningVersion))
{ }

QUrl DesktopForceUpdateClient::manifestUrl(const QString &updateBaseUrl)
{
    return QUrl(updateBaseUrl + QStringLiteral("/ftp/ota/desktop/") + platformName()
        + QStringLiteral("/version.json"));
}

QString DesktopForceUpdateClient::platformName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

state::Task<QString> DesktopForceUpdateClient::fetchRequiredVersion()
{
    QNetworkRequest request(m_manifestUrl);
    request.setTransferTimeout(kFetchTimeoutMs);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.get(request));
    co_await state::finished(reply.get());

    // No status means that no HTTP response arrived, as when the host cannot be reached. A status
    // other than 200 also yields an empty text, but without a log entry.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return failed(reply->errorString());
    if (status.toInt() != 200)
        co_return QString();
    QJsonParseError parseError;
    const QJsonDocument manifest = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        co_return failed(parseError.errorString());
    if (!manifest.isObject())
        co_return failed(QStringLiteral("the manifest is not a JSON object"));
    const QJsonValue downloadUrl = manifest[QLatin1String("download_url")];
    const QJsonValue requiredVersion = manifest[QLatin1String("required_version")];
    // An absent address is allowed, but a JSON null is not undefined and is refused like a number.
    // The address stored earlier then stays.
    if (!downloadUrl.isUndefined() && !downloadUrl.isString())
        co_return failed(QStringLiteral("download_url is not a text"));
    // Stored before the required version is checked, so the address is replaced even when that
    // check fails.
    m_downloadUrl = downloadUrl.isString() ? std::optional(downloadUrl.toString()) : std::nullopt;
    if (!requiredVersion.isString())
        co_return failed(QStringLiteral("required_version is absent or not a text"));
    co_return requiredVersion.toString();
}

state::Task<bool> DesktopForceUpdateClient::isAppUpdateRequired()
{
    const QString required = co_await fetchRequiredVersion();
    if (required.isEmpty())
        co_return false;
    // Only the leading numbers count here: a running "2.1.0-beta" is compared as 2.1.0.
    const std::optional<SemanticVersion> running = SemanticVersion::parseLeading(m_runningVersion);
    if (!running)
        co_return false;
    QString error;
    const std::optional<SemanticVersion> lowest = SemanticVersion::parse(required, &error);
    if (!lowest) {
        qDebug().noquote() << "Version parse error: " + error;
        co_return false;
    }
    // Numbers are compared, not texts: 1.9.0 is below 1.10.0 and needs the update, while equal
    // versions do not.
    co_return *running < *lowest;
}

} // namespace tolvex::update
