#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/os_error.h"

// A thin seam around the system calls of the platform layer, so tests can make a chosen call
// fail with a chosen error, or take longer. Without an armed fault the check is one predictable
// branch. Calls may come from several threads at once; arm and clear from one.

namespace tarvil::platform {

enum class SysCall { Open, Create, Stat, Read, Write, Close, Copy, Rename, Map, Unmap, Delete };

// Makes the call fail with this system's code of `condition` once, after `passFirst` calls of it
// have gone through.
void InjectFault(SysCall call, ErrorCondition condition, int passFirst = 0);
// Makes every call of this kind wait `delay` first (until cleared), and counts them.
void InjectDelay(SysCall call, std::chrono::milliseconds delay);
// How many calls of this kind have waited since its delay was armed.
[[nodiscard]] std::size_t DelayedCalls(SysCall call) noexcept;
void ClearInjectedFaults() noexcept;

// Runs `action` once, inside the next open of an existing regular file (File::OpenExisting,
// File::OpenForReading), after its check of the path's type and before the open itself: where a
// file swapped meanwhile (for a FIFO, a device) is caught only by the check of the open file.
void RunBetweenCheckAndOpen(std::function<void()> action);

namespace detail {
extern std::atomic<bool> anyFaultArmed;
extern bool betweenCheckAndOpenArmed;
std::optional<int> TakeFault(SysCall call) noexcept;
void RunBetweenCheckAndOpen();
}  // namespace detail

// Runs the action armed by RunBetweenCheckAndOpen, if any; one predictable branch otherwise.
inline void BetweenCheckAndOpen() {
    if (detail::betweenCheckAndOpenArmed) {
        detail::RunBetweenCheckAndOpen();
    }
}

// The system's error code of an injected fault that is due for this call; nullopt (the usual
// case) when none is. An armed delay is waited out here.
inline std::optional<int> FaultDue(SysCall call) noexcept {
    return detail::anyFaultArmed.load(std::memory_order_relaxed) ? detail::TakeFault(call)
                                                                 : std::nullopt;
}

}  // namespace tarvil::platform
