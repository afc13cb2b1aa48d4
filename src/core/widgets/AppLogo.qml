import QtQuick
import Tolvex.Core.Widgets

/// The application logo, 80 by 80 with rounded corners; decoded once at 128 by 128 pixels
/// when it is created, so it never shows a blank frame.
RoundedImage {
    implicitWidth: 80
    implicitHeight: 80
    source: "qrc:/assets/images/play_store_512.png"
    decodeSize.width: 128
    decodeSize.height: 128
    radius: 16
}
