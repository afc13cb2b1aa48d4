#pragma once

#include "core/tray/tray_service.h"
#include "core/tray/tray_window.h"

#include <QString>

#include <memory>

/// The navigation shell's part of the tray, one per shell: made when the shell is created and
/// destroyed with it. While it exists it is registered for the tray's clicks: a left click
/// shows the window and "show_window" focuses it. "exit_app" destroys the window through the
/// menu's own action, so it still ends the application after sign-out, when no shell is left
/// to listen; the other clicks then do nothing.
class TrayController final : public TrayListener
{
public:
    static inline const QString kShowWindowKey = QStringLiteral("show_window");
    static inline const QString kExitAppKey = QStringLiteral("exit_app");
    /// The tray image in the application's resources.
    static inline const QString kIconPath = QStringLiteral(":/assets/images/tray_icon_original.png");

    /// Registers for the tray's clicks; `iconPath` is the image that `setUp` sets.
    TrayController(std::shared_ptr<TrayService> service, std::shared_ptr<TrayWindow> window,
                   QString iconPath = kIconPath);
    ~TrayController() override;
    TrayController(const TrayController &) = delete;
    TrayController &operator=(const TrayController &) = delete;

    /// Sets the tooltip, the icon and the menu, in this order, with the texts of the language
    /// current now, which they keep. A failed step ends the set-up there; it is logged, never
    /// shown to the operator. Without a tray on the desktop nothing is set.
    void setUp();

    void onTrayIconMouseDown() override;
    void onTrayMenuItemClick(const QString &key) override;

private:
    std::shared_ptr<TrayService> m_service;
    std::shared_ptr<TrayWindow> m_window;
    QString m_iconPath;
};
