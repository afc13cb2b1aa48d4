import QtQuick
import Tolvex.Core.Widgets

/// A failed replay address request: the players' one failure view with the replay icon. The
/// two lines come from the failure table that the live player's view uses too.
LivePlayerErrorSupportingWidget {
    icon: 0xE042
}
