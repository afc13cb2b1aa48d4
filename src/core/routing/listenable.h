#pragma once

#include <functional>

namespace tolvex::routing {

/// Tells one listener (the router) that it should evaluate its redirect again.
class Listenable
{
public:
    virtual ~Listenable() = default;
    /// Stores listener, replacing any stored one.
    virtual void addListener(std::function<void()> listener) = 0;
    /// Clears the stored listener.
    virtual void removeListener() = 0;
};

} // namespace tolvex::routing
