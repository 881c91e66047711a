#pragma once

#include <atomic>
#include <string_view>

namespace tarvil::platform {

// Routes Ctrl+C (and a polite termination request) to `flag` instead of ending the process, and
// makes a closed output pipe an ordinary write error. Call once, early.
void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept;
// The number of the signal that set the flag, 0 when none; used for the exit status.
[[nodiscard]] int InterruptSignal() noexcept;
[[nodiscard]] bool StandardErrorIsTerminal() noexcept;
void WriteStandardError(std::string_view text) noexcept;
// True when `code` says the reader of the output went away.
[[nodiscard]] bool IsBrokenPipe(int code) noexcept;

}  // namespace tarvil::platform
