import QtQuick
import Tolvex.Core.Widgets

/// The application logo, 80 by 80 with rounded corners; decoded once at 128 by 128 pixels
/// when it is created, so it never shows a blank frame. The file is drawn at that size: a larger
/// one is decoded whole and scaled down, on the UI thread, before the splash's first frame.
RoundedImage {
    implicitWidth: 80
    implicitHeight: 80
    source: "qrc:/assets/images/app_logo_128.png"
    decodeSize.width: 128
    decodeSize.height: 128
    radius: 16
}
