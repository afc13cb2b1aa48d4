#pragma once

#include "core/tray/tray_window.h"

#include <QStringList>

#include <memory>

/// A window that records the operations asked of it, in order.
class RecordingWindow : public TrayWindow
{
public:
    void show() override { calls->append(QStringLiteral("show")); }
    void focus() override { calls->append(QStringLiteral("focus")); }
    void destroy() override { calls->append(QStringLiteral("destroy")); }

    /// Shared, so that a test still reads it after the window is released.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
};
