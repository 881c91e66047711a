#pragma once

// The POSIX file code that more than one source of posix/ uses.

#include <sys/types.h>

#include <string>

namespace tarvil::platform {

// open() with O_CLOEXEC, tried again when a signal interrupts it, unless that signal is an
// interrupt routed to stop the program (console.h): then it fails with EINTR.
int OpenRetrying(const char* path, int flags, mode_t mode = 0);

// `path` with its symbolic links followed, as far as they lead: a dangling link gives the name it
// points to, which need not exist. A name for which `stopAt` says true is not followed further.
// Throws OsError (ELOOP) for a loop.
std::string FollowSymbolicLinks(std::string path, bool (*stopAt)(const std::string&) = nullptr);

// True when the standard stream `fd` (0, 1 or 2) was missing when the process started, so that
// what ProvideMissingStandardStreams put there is only a stand-in (console_posix.cpp).
bool StandardStreamWasMissing(int fd) noexcept;

}  // namespace tarvil::platform
