import QtQuick

// The least a Qt Quick window program shows: a coloured surface with one line of text.
Rectangle {
    width: 800
    height: 500
    color: "#1b1b1f"

    Text {
        anchors.centerIn: parent
        text: "Sign in"
        color: "#e4e1e6"
        font.pixelSize: 22
    }
}
