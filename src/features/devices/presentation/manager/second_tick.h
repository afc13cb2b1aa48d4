#pragma once

class QTimer;

namespace tolvex::devices {

/// One timer for every device card: relative times and the header's mesh move on once a second,
/// and a card changes only when its phrase does, so an idle window draws nothing in between.
QTimer &secondTick();

} // namespace tolvex::devices
