import QtQuick
import Tolvex.Features.DeviceViews

/// A time of the device card in the user's time zone or in UTC, with the time from now; a tap
/// flips this card alone between the two.
StatCard {
    id: root

    /// The service's time text.
    required property string time

    value: times.value
    unit: times.unit
    trailing: times.relativeTime
    toggles: times.toggles
    toolTip: times.toolTip
    onClicked: times.toggle()

    StatTimeCardModel {
        id: times

        time: root.time
    }
}
