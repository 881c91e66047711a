/*
 * Maps the program's own error conditions to errno values, and turns an errno value into readable
 * text.
 */
#include <cerrno>
#include <cstring>

#include "platform/os_error.h"

namespace tarvil::platform {

int SystemErrorCode(ErrorCondition condition) noexcept {
    switch (condition) {
        case ErrorCondition::NameTaken:
            return EEXIST;
        case ErrorCondition::AccessDenied:
            return EACCES;
        case ErrorCondition::NotFound:
            return ENOENT;
        case ErrorCondition::IsAFolder:
            return EISDIR;
        case ErrorCondition::DiskFull:
            return ENOSPC;
        case ErrorCondition::InputOutput:
            return EIO;
        case ErrorCondition::Interrupted:
            return EINTR;
        case ErrorCondition::BrokenPipe:
            return EPIPE;
        case ErrorCondition::BadHandle:
            return EBADF;
    }
    // Reached only by a value outside the cases above, which then counts as a general input/output
    // error.
    return EIO;
}

std::string ErrorText(int code) {
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be in the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

// errno belongs to the calling thread and a later library call may overwrite it, so ask right
// after the failure.
int LastErrorCode() noexcept {
    return errno;
}

}  // namespace tarvil::platform
