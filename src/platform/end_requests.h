#pragma once

#include <cstdint>

namespace tarvil::platform {

// The requests from outside to end a program with an event loop (POSIX: SIGTERM, SIGHUP and
// SIGINT; the session's end, a kill, Ctrl+C in the terminal it was started from), routed to a
// notice that the loop waits on, so that the program ends as its user would end it, cleaning up
// first. Returns a descriptor that becomes readable once a request has arrived, or -1 where
// there is none (Windows, whose session sends the window a message instead) or it cannot be
// made. Call once, early, on the thread of the event loop.
[[nodiscard]] std::intptr_t NoticeEndRequests() noexcept;

// Takes the requests that have arrived off the descriptor, so that it waits for the next one.
void TakeEndRequests() noexcept;

}  // namespace tarvil::platform
