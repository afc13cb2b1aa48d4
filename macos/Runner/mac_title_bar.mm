// The main window's title bar on macOS. Compiled with ARC.
#include "mac_title_bar.h"

#include <QWindow>

#import <AppKit/AppKit.h>

void setTitleBarHiddenKeepingButtons(QWindow &window, bool hidden)
{
    // A QWindow is an NSView on macOS; winId() makes the native window when there is none yet.
    NSView *view = (__bridge NSView *)reinterpret_cast<void *>(window.winId());
    NSWindow *nativeWindow = view.window;
    if (!nativeWindow)
        return;
    if (hidden)
        nativeWindow.styleMask |= NSWindowStyleMaskFullSizeContentView;
    else
        nativeWindow.styleMask &= ~NSWindowStyleMaskFullSizeContentView;
    nativeWindow.titlebarAppearsTransparent = hidden;
    nativeWindow.titleVisibility = hidden ? NSWindowTitleHidden : NSWindowTitleVisible;
}
