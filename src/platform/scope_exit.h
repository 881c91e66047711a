#pragma once

#include <utility>

namespace tarvil::platform {

// Runs `action` when the scope ends, however it ends: the owner of a clean-up step that is no
// object of its own. The action must not throw.
template <class Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) noexcept : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { action_(); }

private:
    Action action_;
};

}  // namespace tarvil::platform
