import QtQuick
import Tolvex.Core.Localization
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Customers

/// The customer browser: the selected customer's name over the customer tree in columns.
FocusScope {
    id: root

    Accessible.role: Accessible.Pane
    Accessible.name: S.featureCustomers

    Rectangle {
        anchors.fill: parent
        color: AppTheme.surfaceContainerLow
    }
    CustomerColumnsModel {
        id: columnsModel
    }
    ScreenHeader {
        id: header

        width: parent.width
        title: columnsModel.title
        leading: CustomerAvatar {
            size: 10
            // Pressing it does nothing: it stands for the customer the header names.
            Accessible.name: columnsModel.title
        }
    }
    Rectangle {
        id: divider

        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: AppTheme.outlineVariant
        opacity: 0.5
    }
    CustomerMillerColumnTree {
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        columnsModel: columnsModel
    }
}
