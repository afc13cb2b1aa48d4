import QtQuick
import Tolvex.Core.Theme

/// An inline busy mark: a star loader in a square twice size wide.
CommonCircleLoading {
    /// Half the side of the loader's square.
    property real size: 12

    implicitWidth: 2 * size
    implicitHeight: 2 * size
    width: implicitWidth
    height: implicitHeight
}
