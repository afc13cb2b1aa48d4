/*
 * Classes each location by its path alone: a path outside the section pauses the player, one
 * inside leaves it as it is.
 */
#include "replay_route_follower.h"

#include <QDebug>

namespace tolvex::replay {

namespace {
// The returned view points into location's own data, so it holds only while that string lives.
QStringView pathOf(const QString &location)
{
    const qsizetype query = location.indexOf(QLatin1Char('?'));
    return QStringView(location).left(query < 0 ? location.size() : query);
}
} // namespace

ReplayRouteFollower::ReplayRouteFollower(QObject *parent)
    : QObject(parent)
{
}

void ReplayRouteFollower::setPlayer(ReplayPlayer *player)
{
    if (m_player == player)
        return;
    m_player = player;
    emit playerChanged();
}

void ReplayRouteFollower::setLocation(const QString &location)
{
    // m_seen lets an empty first location through, though it equals the unset m_location.
    if (m_seen && m_location == location)
        return;
    m_seen = true;
    m_location = location;
    emit locationChanged();
    qDebug().noquote() << "ReplayVideoPlayer: matchedLocation:" << location;
    if (playsOn(location)) {
        if (takesFocus(location)) {
            qDebug().noquote() << "ReplayVideoPlayer: focus";
            emit focusWanted();
        }
    } else if (m_player) {
        m_player->pause();
    }
}

bool ReplayRouteFollower::playsOn(const QString &location)
{
    // A plain prefix test: "/replay-settings?tab=1" plays on, and so would "/replays".
    return pathOf(location).startsWith(QLatin1String("/replay"));
}

bool ReplayRouteFollower::takesFocus(const QString &location)
{
    return pathOf(location) == QLatin1String("/replay");
}

} // namespace tolvex::replay
