import QtQuick

/// Stands in for the replay card's player until the card itself is built: it takes the card's
/// inputs and shows nothing.
Item {
    property string imei
    property int channelId
}
