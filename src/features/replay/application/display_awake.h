#pragma once

#include <memory>

namespace tolvex::replay {

/// Keeps the display from sleeping or blanking while a player plays.
class DisplayAwake
{
public:
    virtual ~DisplayAwake() = default;
    /// True asks the desktop to keep the display awake until false; repeated values change nothing.
    virtual void setAwake(bool awake) = 0;
};

/// The platform's way: the freedesktop screen saver service on the session bus, or the power
/// management assertion on macOS.
std::unique_ptr<DisplayAwake> createPlatformDisplayAwake();

} // namespace tolvex::replay
