#pragma once

#include "features/replay/application/replay_player.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::replay {

/// Follows the router's location for the replay card: the card's player plays on under the
/// replay section's own pages ("/replay", "/replay/fullscreen", "/replay-settings") and pauses
/// anywhere else (another section, the upload task list, the mosaic editor); coming back does
/// not resume it. The card wants the keyboard only while "/replay" itself is on top, so that its
/// shortcuts never act under a page or dialog that covers it.
class ReplayRouteFollower : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::replay::ReplayPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// The router's location text.
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY locationChanged)

public:
    explicit ReplayRouteFollower(QObject *parent = nullptr);

    ReplayPlayer *player() const { return m_player; }
    void setPlayer(ReplayPlayer *player);
    QString location() const { return m_location; }
    void setLocation(const QString &location);

    /// Whether the player plays on at location.
    static bool playsOn(const QString &location);
    /// Whether the card takes the keyboard at location.
    static bool takesFocus(const QString &location);

signals:
    void playerChanged();
    void locationChanged();
    /// The card should take the keyboard (after the next frame, if it is still shown).
    void focusWanted();

private:
    QPointer<ReplayPlayer> m_player;
    QString m_location;
    bool m_seen = false;
};

} // namespace tolvex::replay
