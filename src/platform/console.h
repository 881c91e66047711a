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

// Routes Ctrl+C, a termination request and every other signal from outside that would end the
// process (POSIX: SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ... and the real-time signals) to `flag`
// instead of ending it, so the program cleans up first and ends with 128 + the signal's number;
// makes a closed output pipe, and on POSIX a file that reaches the size limit (SIGXFSZ), an
// ordinary write error. Call once, early.
void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept;
// Keeps the interrupts routed by SetFlagOnInterrupt away from the calling thread (a worker of a
// run), so that they reach the thread that handles them and cut its blocked writes short.
void BlockInterruptsInThisThread() noexcept;
// The number of the signal that set the flag, 0 when none; used for the exit status.
[[nodiscard]] int InterruptSignal() noexcept;
// True once an interrupt routed by SetFlagOnInterrupt has arrived. A write that an interrupt
// cuts short then fails (as OsError) instead of waiting on, so Ctrl+C also ends a run that is
// blocked on a reader that does not read.
[[nodiscard]] bool InterruptRequested() noexcept;
// While it lives, the calling thread's waiting calls (a write to a reader that does not read, a
// read that waits) end on an interrupt too, as those of the thread that routed the interrupts
// do: a second thread of a run (one that writes its output) makes one. At most a few at once;
// beyond them, the thread is left as it is.
class InterruptibleThread {
public:
    InterruptibleThread() noexcept;
    InterruptibleThread(const InterruptibleThread&) = delete;
    InterruptibleThread& operator=(const InterruptibleThread&) = delete;
    ~InterruptibleThread();

    // Called from another thread: the waiting call the thread is in, or the next it makes,
    // fails (OsError, ErrorCondition::Interrupted) as an interrupt would end it, without
    // stopping anything else. Call again if the thread has not ended soon after: a call that
    // the thread was just entering may have missed it.
    void CancelWaits() noexcept;

private:
    // This system's record of the thread.
    std::intptr_t place_ = -1;
};

// True when the calling thread's waits have been cancelled (InterruptibleThread::CancelWaits).
[[nodiscard]] bool WaitsCancelled() noexcept;

// For the last step of a run, on the thread that routed the interrupts, once every other thread
// of the run has ended: holds back interrupts for the rest of the process and says whether one
// arrived before. A step done while they are held (putting the output in place) is
// never cut short, and one that comes meanwhile is dropped: once the output is in place, the
// run has succeeded.
[[nodiscard]] bool HoldInterrupts() noexcept;

[[nodiscard]] bool StandardErrorIsTerminal() noexcept;
[[nodiscard]] bool StandardInputIsTerminal() noexcept;
// True when `file` is a terminal (a console on Windows).
[[nodiscard]] bool IsTerminal(const File& file) noexcept;
// True when `file` writes to the same terminal as standard error: the terminal itself compared,
// whatever names the two were opened by (/dev/tty and /dev/pts/3 can be one terminal).
[[nodiscard]] bool IsTerminalOfStandardError(const File& file) noexcept;
// Writes a message, UTF-8 text, to standard error. On Windows a console shows it in UTF-16
// (WriteConsoleW), so every character of a name arrives; a file or a pipe gets it in the ANSI
// code page, as it gets the listing, "?" standing for a character that the page lacks. POSIX
// writes the bytes as they are.
void WriteStandardError(std::string_view text) noexcept;
// True when `code` says the reader of the output went away.
[[nodiscard]] bool IsBrokenPipe(int code) noexcept;

}  // namespace tarvil::platform
