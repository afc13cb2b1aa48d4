#pragma once

/// Makes the host's application delegate NSApplication's delegate. Call before the QApplication
/// exists: Qt's own delegate then keeps it and forwards to it the questions it does not answer
/// itself (whether closing the last window ends the application, secure state restoration).
void installAppDelegate();
