#pragma once

class QWindow;

/// Hides the title bar of window, or brings it back: the content then fills the whole window
/// under a transparent title bar without its title, and the system's window buttons stay.
void setTitleBarHiddenKeepingButtons(QWindow &window, bool hidden);
