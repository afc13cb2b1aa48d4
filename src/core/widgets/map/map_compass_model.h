#pragma once

#include "core/widgets/map/map_controller.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolvex::map {

/// The rules of the map compass: the face turns with the map, and a tap turns the map back to
/// the nearest whole turn (the shorter way) in `duration` on the legacy easing curve.
class MapCompassModel : public QObject
{
    Q_OBJECT
    /// The controller of the map the compass stands in.
    Q_PROPERTY(tolvex::map::MapController *controller READ controller WRITE setController NOTIFY controllerChanged)
    /// Degrees added to the map's rotation before the face is turned.
    Q_PROPERTY(double rotationOffset READ rotationOffset WRITE setRotationOffset NOTIFY faceRotationChanged)
    /// The face's rotation in degrees.
    Q_PROPERTY(double faceRotation READ faceRotation NOTIFY faceRotationChanged)
    /// Time of the turn back to north in milliseconds.
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    QML_ELEMENT

public:
    explicit MapCompassModel(QObject *parent = nullptr);

    MapController *controller() const { return m_controller; }
    void setController(MapController *controller);
    double rotationOffset() const { return m_rotationOffset; }
    void setRotationOffset(double offset);
    double faceRotation() const;
    int duration() const { return m_duration; }
    void setDuration(int duration);

    /// The whole turn nearest to `rotation`, halves away from zero.
    static double northOf(double rotation);

    /// Turns the map back to north; nothing when it already points there.
    Q_INVOKABLE void resetToNorth();

signals:
    void controllerChanged();
    void faceRotationChanged();
    void durationChanged();

private:
    QPointer<MapController> m_controller;
    QMetaObject::Connection m_cameraConnection;
    double m_rotationOffset = 0;
    int m_duration = 1000;
};

} // namespace tolvex::map
