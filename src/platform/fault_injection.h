#pragma once

#include <optional>

#include "platform/os_error.h"

// A thin seam around the system calls of the platform layer, so tests can make a chosen call
// fail with a chosen error. Without an armed fault the check is one predictable branch.

namespace tarvil::platform {

enum class SysCall { Open, Create, Stat, Read, Write, Close, Copy, Rename, Map, Delete };

// Makes the call fail with this system's code of `condition` once, after `passFirst` calls of it
// have gone through.
void InjectFault(SysCall call, ErrorCondition condition, int passFirst = 0);
void ClearInjectedFaults() noexcept;

namespace detail {
extern bool anyFaultArmed;
std::optional<int> TakeFault(SysCall call) noexcept;
}  // namespace detail

// The system's error code of an injected fault that is due for this call; nullopt (the usual
// case) when none is.
inline std::optional<int> FaultDue(SysCall call) noexcept {
    return detail::anyFaultArmed ? detail::TakeFault(call) : std::nullopt;
}

}  // namespace tarvil::platform
