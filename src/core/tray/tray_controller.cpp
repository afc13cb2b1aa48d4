/*
 * Ties one shell to the shared tray. Construction registers the controller as a listener and
 * destruction unregisters it, while set-up fills the tray in between. Clicks then come back
 * through the listener methods and are passed on to the window.
 */
#include "core/tray/tray_controller.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/tray/tray_logging.h"

TrayController::TrayController(std::shared_ptr<TrayService> service, std::shared_ptr<TrayWindow> window,
                               QString iconPath)
    : m_service(std::move(service))
    , m_window(std::move(window))
    , m_iconPath(std::move(iconPath))
{
    m_service->addListener(this);
}

TrayController::~TrayController()
{
    // The service keeps a plain pointer to this object, so it must be removed before the object is
    // gone.
    m_service->removeListener(this);
}

void TrayController::setUp()
{
    if (!m_service->isAvailable())
        return;
    const S &texts = *S::current();
    const QString appName = texts.appName();
    m_service->setToolTip(appName);
    if (!m_service->setIcon(m_iconPath)) {
        qCWarning(lcTray).noquote() << "Tray set-up stopped: the icon image" << m_iconPath << "cannot be read";
        return;
    }
    // The action captures its own shared pointer to the window instead of the controller, so the
    // menu can still use it after the controller is destroyed.
    m_service->setContextMenu({
        TrayMenuEntry::item(kShowWindowKey, texts.commonShowWindow(appName)),
        TrayMenuEntry::separator(),
        TrayMenuEntry::item(kExitAppKey, texts.commonExitApp(appName), [window = m_window] { window->destroy(); }),
    });
}

void TrayController::onTrayIconMouseDown()
{
    m_window->show();
}

void TrayController::onTrayMenuItemClick(const QString &key)
{
    if (key == kShowWindowKey)
        m_window->focus();
}
