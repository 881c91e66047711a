#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvil::platform {

class File;

// What a console shows for the bytes written to standard output (File::StandardOutput): on
// Windows a console takes text in UTF-16 (WriteConsoleW), where bytes would be read in its OEM
// code page, which is not the listing's. The bytes come in the order written, in pieces that
// end where a write ended.
class ConsoleTextDecoder {
public:
    virtual ~ConsoleTextDecoder() = default;
    // Appends to `text` what the console is to show for `bytes`.
    virtual void Decode(std::string_view bytes, std::u16string& text) = 0;
};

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
// Keeps the interrupts routed by SetFlagOnInterrupt away from the calling thread (a worker of a
// run), so that they reach the thread that handles them and cut its blocked writes short.
void BlockInterruptsInThisThread() noexcept;
// What an event loop can wait on to learn of an interrupt routed by SetFlagOnInterrupt: a
// descriptor that becomes readable once one has arrived; -1 where there is none (Windows, where
// the console's events come on a thread of their own).
[[nodiscard]] std::intptr_t InterruptNotice() noexcept;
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
// Writes a message, UTF-8 text, to standard error. On Windows a console shows it in UTF-16
// (WriteConsoleW), so every character of a name arrives; a file or a pipe gets it in the ANSI
// code page, as it gets the listing, "?" standing for a character that the page lacks. POSIX
// writes the bytes as they are.
void WriteStandardError(std::string_view text) noexcept;
// True when `code` says the reader of the output went away.
[[nodiscard]] bool IsBrokenPipe(int code) noexcept;

}  // namespace tarvil::platform
