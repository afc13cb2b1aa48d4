/*
 * Runs version checks as coroutines and turns a positive result into a flag that QML can watch.
 * Starting creates a default client unless one was set, then checks at once and again at each
 * activation of the application. While the flag is raised new checks return immediately; accepting
 * the update lowers it and may open the download address.
 */
#include "core/update/force_update_controller.h"

#include <env/build_settings.h>

#include <QDesktopServices>
#include <QGuiApplication>

namespace tolvex::update {

ForceUpdateController::ForceUpdateController(QObject *parent)
    : QObject(parent), m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{ }

ForceUpdateController::~ForceUpdateController() = default;

void ForceUpdateController::setClient(std::unique_ptr<DesktopForceUpdateClient> client)
{
    m_client = std::move(client);
}

void ForceUpdateController::setUrlOpener(UrlOpener opener)
{
    m_openUrl = std::move(opener);
}

// Call this once per controller, since each call adds another connection to the application's
// state signal.
void ForceUpdateController::start()
{
    if (!m_client) {
        m_client = std::make_unique<DesktopForceUpdateClient>(
            DesktopForceUpdateClient::manifestUrl(QString::fromUtf8(env::kUpdateBaseUrl)),
            QString::fromUtf8(env::kAppVersion));
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            check();
    });
    check();
}

void ForceUpdateController::check()
{
    if (m_updateRequired)
        return;
    // The list keeps the task alive while it is suspended, and its iterators stay valid when other
    // checks come or go. On completion the task removes its own entry; an exception is dropped and
    // the flag stays as it was.
    m_checks.push_back(runCheck());
    const auto check = std::prev(m_checks.end());
    check->start([this, check](std::exception_ptr) { m_checks.erase(check); });
}

void ForceUpdateController::updateNow()
{
    // Lowered first, so the dialog closes even when there is no address to open.
    setUpdateRequired(false);
    const std::optional<QString> address = m_client->downloadUrl();
    if (!address)
        return;
    // Only a secure address is handed to the browser: the manifest comes from outside.
    const QUrl url(*address);
    if (url.isValid() && url.scheme() == QLatin1String("https"))
        m_openUrl(url);
}

state::Task<void> ForceUpdateController::runCheck()
{
    const bool required = co_await m_client->isAppUpdateRequired();
    if (required)
        setUpdateRequired(true);
}

void ForceUpdateController::setUpdateRequired(bool required)
{
    if (m_updateRequired == required)
        return;
    m_updateRequired = required;
    emit updateRequiredChanged();
}

} // namespace tolvex::update
