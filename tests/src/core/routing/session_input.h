#pragma once

#include "core/state/notifier.h"

namespace tolvex::routing {

/// The session flag of a test: loading until the test sets it.
class SessionInput : public state::Notifier<state::AsyncValue<bool>>
{
public:
    state::AsyncValue<bool> build(state::Ref &) override { return state::AsyncValue<bool>::loading(); }
    void set(state::AsyncValue<bool> value) { setState(std::move(value)); }
};

inline const state::NotifierProvider<SessionInput> sessionInputProvider;

} // namespace tolvex::routing
