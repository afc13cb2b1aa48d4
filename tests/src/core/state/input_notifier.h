#pragma once

#include "core/state/notifier.h"

namespace tolvex::state {

/// An input that tests set from outside; an assignment that changes it notifies.
class InputNotifier : public Notifier<int>
{
public:
    int build(Ref &) override { return 0; }
    void set(int value) { setState(value); }
};

} // namespace tolvex::state
