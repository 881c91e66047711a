#pragma once

#include <atomic>
#include <string_view>

namespace tarvil::platform {

class File;

// Which of the standard streams (input, output, error) the process was started without.
struct MissingStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Gives every standard stream the process was started without a harmless stand-in (the null
// device), so that no file opened later takes its number and receives what is meant for it. Call
// first thing in main, before any file is opened. Reports which streams were missing.
MissingStandardStreams ProvideMissingStandardStreams() noexcept;

// Routes Ctrl+C (and a polite termination request) to `flag` instead of ending the process, and
// makes a closed output pipe an ordinary write error. Call once, early.
void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept;
// The number of the signal that set the flag, 0 when none; used for the exit status.
[[nodiscard]] int InterruptSignal() noexcept;
// True once an interrupt routed by SetFlagOnInterrupt has arrived. A write that an interrupt
// cuts short then fails (as OsError) instead of waiting on, so Ctrl+C also ends a run that is
// blocked on a reader that does not read.
[[nodiscard]] bool InterruptRequested() noexcept;
// For the last step of a run: holds back interrupts from now on and says whether one arrived
// before. A step done while they are held (putting the output in place) is never cut short.
[[nodiscard]] bool HoldInterrupts() noexcept;
// Ends the routing: an interrupt held back since HoldInterrupts, or arriving later, ends the
// process as it would by default (by its signal, so the shell sees 128 + its number).
void ReleaseHeldInterrupts() noexcept;

[[nodiscard]] bool StandardErrorIsTerminal() noexcept;
// True when `file` writes to the same terminal as standard error.
[[nodiscard]] bool IsTerminalOfStandardError(const File& file) noexcept;
void WriteStandardError(std::string_view text) noexcept;
// True when `code` says the reader of the output went away.
[[nodiscard]] bool IsBrokenPipe(int code) noexcept;

}  // namespace tarvil::platform
