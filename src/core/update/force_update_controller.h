#pragma once

#include "core/update/desktop_force_update_client.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <list>
#include <memory>

namespace tolvex::update {

/// The forced-update check behind ForceUpdateCheck: runs when the view is completed and every
/// time the application returns to the foreground, and raises updateRequired when the running
/// build is too old. Only "Update Now" (updateNow()) lowers it again; no check runs meanwhile.
class ForceUpdateController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    /// The update dialog is to be shown.
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY updateRequiredChanged)
    QML_ELEMENT

public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    explicit ForceUpdateController(QObject *parent = nullptr);
    ~ForceUpdateController() override;

    /// Replaces the client of the build's manifest address and version; before start() only.
    void setClient(std::unique_ptr<DesktopForceUpdateClient> client);
    /// Replaces the browser (QDesktopServices::openUrl).
    void setUrlOpener(UrlOpener opener);

    bool updateRequired() const { return m_updateRequired; }

    /// Runs the first check and follows the application's returns to the foreground.
    void start();
    /// Checks the manifest unless the update dialog is shown.
    Q_INVOKABLE void check();
    /// Closes the dialog and opens the manifest's download address when it is an https address.
    Q_INVOKABLE void updateNow();

    void classBegin() override { }
    void componentComplete() override { start(); }

signals:
    void updateRequiredChanged();

private:
    state::Task<void> runCheck();
    void setUpdateRequired(bool required);

    std::unique_ptr<DesktopForceUpdateClient> m_client;
    UrlOpener m_openUrl;
    // Declared after the client: a check in flight is destroyed before the client it reads.
    std::list<state::Task<void>> m_checks;
    bool m_updateRequired = false;
};

} // namespace tolvex::update
