#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

class QMenu;

/// One row of the tray's context menu: a keyed item or a separator.
struct TrayMenuEntry
{
    /// Empty for a separator.
    QString key;
    QString label;
    /// Run by the tray itself when the item is clicked, whether a listener is registered or
    /// not; the clicks of items without one go to the listeners, named by the key.
    std::function<void()> ownAction;

    static TrayMenuEntry item(QString key, QString label, std::function<void()> ownAction = {});
    static TrayMenuEntry separator() { return {}; }
    bool isSeparator() const { return key.isEmpty(); }
};

/// Receives the tray icon's clicks while it is registered with the TrayService.
class TrayListener
{
public:
    virtual ~TrayListener() = default;

    /// A left click on the icon.
    virtual void onTrayIconMouseDown() = 0;
    /// A click on a menu item that has no action of its own.
    virtual void onTrayMenuItemClick(const QString &key) = 0;
};

/// The application's one tray (menu-bar) icon, kept for the whole run. The icon is made by the
/// first call that sets something and shown once it has an image; later set-ups change the same
/// icon. A right click opens the context menu by itself on every platform (it is the icon's
/// context menu), so reaching an item needs no listener; a left click and the items without an
/// own action reach only the listeners registered at that moment.
class TrayService : public QObject
{
    Q_OBJECT

public:
    explicit TrayService(QObject *parent = nullptr);
    ~TrayService() override;

    /// Whether the desktop offers a tray now; the first "no" of the run is logged.
    bool isAvailable();

    void setToolTip(const QString &text);
    /// Sets the image at `path` in full colour (never a mask that the system tints) and shows the
    /// icon. Answers false, and changes nothing, when the image cannot be read.
    bool setIcon(const QString &path);
    /// Replaces the context menu's rows, in order.
    void setContextMenu(const QList<TrayMenuEntry> &entries);

    void addListener(TrayListener *listener);
    void removeListener(TrayListener *listener);

private:
    QSystemTrayIcon &icon();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onItemClicked(const TrayMenuEntry &entry);
    void notifyListeners(const std::function<void(TrayListener &)> &call);

    // Declared before the icon, which must not outlive the menu it shows.
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QList<TrayListener *> m_listeners;
    bool m_unavailableLogged = false;
};
