/*
 * Computes the compass angle on each read from the controller's camera plus an offset, so changes
 * need only a signal. A reset goes the other way: it hands the controller a move, and the face
 * turns as the camera reports come back.
 */
#include "core/widgets/map/map_compass_model.h"

#include <cmath>

namespace tolvex::map {

MapCompassModel::MapCompassModel(QObject *parent)
    : QObject(parent)
{
}

void MapCompassModel::setController(MapController *controller)
{
    if (m_controller == controller)
        return;
    // Otherwise the former controller's camera would still signal through this model.
    disconnect(m_cameraConnection);
    m_controller = controller;
    if (controller)
        m_cameraConnection = connect(
            controller, &MapController::cameraChanged, this, &MapCompassModel::faceRotationChanged);
    emit controllerChanged();
    emit faceRotationChanged();
}

void MapCompassModel::setRotationOffset(double offset)
{
    if (m_rotationOffset == offset)
        return;
    m_rotationOffset = offset;
    emit faceRotationChanged();
}

double MapCompassModel::faceRotation() const
{
    return (m_controller ? m_controller->camera().rotation : 0.0) + m_rotationOffset;
}

void MapCompassModel::setDuration(int duration)
{
    if (m_duration == duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

double MapCompassModel::northOf(double rotation)
{
    // std::round rounds halves away from zero: 180 turns on to 360, -180 to -360.
    return std::round(rotation / 360.0) * 360.0;
}

void MapCompassModel::resetToNorth()
{
    if (!m_controller)
        return;
    // At a rotation of 200 the target is 360, a turn of 160 onward; at 170 it is 0.
    const double rotation = m_controller->camera().rotation;
    const double north = northOf(rotation);
    if (rotation == north)
        return;
    // A new move replaces a running one, so a second tap starts again from where the map is.
    MapController::Move turn;
    // Centre and zoom stay unset, so the move only rotates.
    turn.rotation = north;
    turn.durationMs = m_duration;
    turn.easing = kLegacyEase;
    m_controller->animate(turn);
}

} // namespace tolvex::map
