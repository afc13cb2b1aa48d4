#pragma once

#include "features/replay/application/display_awake.h"

#include <cstdint>

namespace tolvex::replay {

/// DisplayAwake through a power management assertion that keeps the display from idle sleep.
class PowerAssertion : public DisplayAwake
{
public:
    PowerAssertion() = default;
    PowerAssertion(const PowerAssertion &) = delete;
    PowerAssertion &operator=(const PowerAssertion &) = delete;
    ~PowerAssertion() override;

    void setAwake(bool awake) override;

private:
    std::uint32_t m_assertion = 0; ///< 0: none held
};

} // namespace tolvex::replay
