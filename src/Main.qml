import QtQuick

Rectangle {
    color: "#1b1610"
}
