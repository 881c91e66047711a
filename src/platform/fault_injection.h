#pragma once

// A thin seam around the system calls of the platform layer, so tests can make a chosen call
// fail with a chosen error code. Without an armed fault the check is one predictable branch.

namespace tarvil::platform {

enum class SysCall { Open, Create, Stat, Read, Write, Close, Copy, Rename, Map };

// Makes the call fail with errorCode once, after `passFirst` calls of it have gone through.
void InjectFault(SysCall call, int errorCode, int passFirst = 0);
void ClearInjectedFaults() noexcept;

namespace detail {
extern bool anyFaultArmed;
bool TakeFault(SysCall call, int& errorCode) noexcept;
}  // namespace detail

// True (and errorCode set) when an injected fault is due for this call.
inline bool FaultDue(SysCall call, int& errorCode) noexcept {
    return detail::anyFaultArmed && detail::TakeFault(call, errorCode);
}

}  // namespace tarvil::platform
