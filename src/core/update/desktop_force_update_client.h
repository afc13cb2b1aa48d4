#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// After the Qt headers: moc, which reads them as C++17, only copes with <coroutine> then.
#include "core/state/task.h"

namespace tolvex::update {

/// Reads the update host's version manifest and tells whether the running build is older than
/// the version it requires.
class DesktopForceUpdateClient : public QObject
{
    Q_OBJECT

public:
    /// A client of the manifest at manifestUrl for a build whose version text is runningVersion.
    DesktopForceUpdateClient(QUrl manifestUrl, QString runningVersion, QObject *parent = nullptr);

    /// "<base>/ftp/ota/desktop/<platform>/version.json".
    static QUrl manifestUrl(const QString &updateBaseUrl);
    /// The build platform's name in the manifest path: "macos" or "linux".
    static QString platformName();

    /// The manifest's required_version, or "" when the manifest could not be read. A manifest
    /// read with status 200 replaces the download address. Bounded to 10 s.
    state::Task<QString> fetchRequiredVersion();
    /// Whether the running version ranks below the required one; false when either is unknown.
    state::Task<bool> isAppUpdateRequired();
    /// download_url of the last manifest read with status 200; none before, or when it had none.
    std::optional<QString> downloadUrl() const { return m_downloadUrl; }

private:
    QNetworkAccessManager m_network;
    QUrl m_manifestUrl;
    QString m_runningVersion;
    std::optional<QString> m_downloadUrl;
};

} // namespace tolvex::update
