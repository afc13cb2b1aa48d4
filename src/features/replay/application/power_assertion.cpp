/*
 * Holds at most one display-sleep assertion per object; the stored id doubles as the held flag, so
 * a repeated call with the same value does nothing.
 */
#include "features/replay/application/power_assertion.h"

#include <IOKit/pwr_mgt/IOPMLib.h>

namespace tolvex::replay {

PowerAssertion::~PowerAssertion()
{
    setAwake(false);
}

void PowerAssertion::setAwake(bool awake)
{
    if (awake && m_assertion == 0) {
        IOPMAssertionID id = 0;
        // On failure m_assertion stays 0, so the next setAwake(true) tries again.
        if (IOPMAssertionCreateWithName(kIOPMAssertionTypePreventUserIdleDisplaySleep, kIOPMAssertionLevelOn,
                                        CFSTR("Playing a recording"), &id)
            == kIOReturnSuccess)
            m_assertion = id;
    } else if (!awake && m_assertion != 0) {
        IOPMAssertionRelease(m_assertion);
        m_assertion = 0;
    }
}

std::unique_ptr<DisplayAwake> createPlatformDisplayAwake()
{
    return std::make_unique<PowerAssertion>();
}

} // namespace tolvex::replay
