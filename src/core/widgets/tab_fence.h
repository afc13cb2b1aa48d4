#pragma once

#include "core/widgets/window_keys.h"

#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// A focus scope that keeps Tab and Shift+Tab inside itself while it is active: from its last
/// control Tab goes on to its first one and Shift+Tab from the first to the last, so a page or
/// dialog on top never hands the keyboard to the views it covers. With no control of its own
/// focused, Tab starts at its first control. An inactive fence leaves Tab to the window.
class TabFence : public tolvex::WindowKeys
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TabFence(QQuickItem *parent = nullptr);

    /// The control inside that Tab (forward) or Shift+Tab moves to from the window's focused item,
    /// or null when the fence holds none.
    QQuickItem *nextControl(bool forward) const;

protected:
    bool windowKey(QKeyEvent *key) override;
};

} // namespace tolvex
