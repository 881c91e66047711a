#include <cerrno>
#include <cstring>

#include "platform/os_error.h"

namespace tarvil::platform {

std::string ErrorText(int code) {
    char buffer[256];
    // The GNU strerror_r returns its text, which need not be in the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

int LastErrorCode() noexcept {
    return errno;
}

}  // namespace tarvil::platform
