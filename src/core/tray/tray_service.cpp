/*
 * Wraps the desktop's tray icon and its menu, and turns their signals into calls on registered
 * listeners. The setters create the icon on demand through one accessor, which also connects its
 * activation signal. A menu click runs the entry's own action if it has one; otherwise it goes to
 * the listeners, as a left click on the icon does.
 */
#include "core/tray/tray_service.h"

#include "core/tray/tray_logging.h"

#include <QMenu>
#include <QPixmap>

// The key must not be empty, because an entry with an empty key counts as a separator.
TrayMenuEntry TrayMenuEntry::item(QString key, QString label, std::function<void()> ownAction)
{
    return {std::move(key), std::move(label), std::move(ownAction)};
}

TrayService::TrayService(QObject *parent)
    : QObject(parent)
{
}

TrayService::~TrayService() = default;

bool TrayService::isAvailable()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return true;
    if (!m_unavailableLogged) {
        m_unavailableLogged = true;
        qCInfo(lcTray) << "The desktop offers no system tray; the application runs without a tray icon";
    }
    return false;
}

void TrayService::setToolTip(const QString &text)
{
    icon().setToolTip(text);
}

bool TrayService::setIcon(const QString &path)
{
    const QPixmap image(path);
    if (image.isNull())
        return false;
    // With the mask flag off, macOS keeps the image's colours instead of treating it as a
    // template.
    QIcon colourIcon(image);
    colourIcon.setIsMask(false);
    icon().setIcon(colourIcon);
    m_icon->show();
    return true;
}

void TrayService::setContextMenu(const QList<TrayMenuEntry> &entries)
{
    if (!m_menu)
        m_menu = std::make_unique<QMenu>();
    // Clearing deletes the actions the menu owns, and their connections with them, so old rows
    // cannot fire again.
    m_menu->clear();
    for (const TrayMenuEntry &entry : entries) {
        if (entry.isSeparator()) {
            m_menu->addSeparator();
            continue;
        }
        // Action texts mark mnemonics with '&'; the labels are plain texts.
        QAction *action = m_menu->addAction(QString(entry.label).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The entry is captured by value because the caller's list may be gone when the click
        // comes.
        connect(action, &QAction::triggered, this, [this, entry] { onItemClicked(entry); });
    }
    icon().setContextMenu(m_menu.get());
}

// Adding a listener twice has no effect, so one click reaches it once. The pointer is not owned:
// the listener must be removed before it is destroyed.
void TrayService::addListener(TrayListener *listener)
{
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void TrayService::removeListener(TrayListener *listener)
{
    m_listeners.removeAll(listener);
}

QSystemTrayIcon &TrayService::icon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>(this);
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, &TrayService::onActivated);
    }
    return *m_icon;
}

void TrayService::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        notifyListeners([](TrayListener &listener) { listener.onTrayIconMouseDown(); });
}

void TrayService::onItemClicked(const TrayMenuEntry &entry)
{
    if (entry.ownAction) {
        entry.ownAction();
        return;
    }
    notifyListeners([&entry](TrayListener &listener) { listener.onTrayMenuItemClick(entry.key); });
}

void TrayService::notifyListeners(const std::function<void(TrayListener &)> &call)
{
    // A listener may unregister, itself or another one, while it handles the click.
    const QList<TrayListener *> listeners = m_listeners;
    // The copy keeps the iteration stable, and the lookup in the live list skips removed
    // listeners: if A removes B while handling a click, B is not called. A listener added
    // meanwhile waits for the next click.
    for (TrayListener *listener : listeners) {
        if (m_listeners.contains(listener))
            call(*listener);
    }
}
