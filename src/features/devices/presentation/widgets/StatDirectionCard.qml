import QtQuick
import Tolvex.Features.DeviceViews

/// The heading of the device card: the compass name, the course in degrees and an arrow turned
/// by it.
StatCard {
    id: root

    /// The course in whole degrees.
    required property int course

    value: direction.value
    unit: direction.unit
    iconRotation: direction.iconRotation

    StatDirectionCardModel {
        id: direction

        course: root.course
    }
}
