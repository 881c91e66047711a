#include "platform/end_requests.h"

namespace tarvil::platform {

// The session's end comes to the window as a message (WM_QUERYENDSESSION, WM_CLOSE), which the
// toolkit turns into the window's close.
std::intptr_t NoticeEndRequests() noexcept {
    return -1;
}

void TakeEndRequests() noexcept {}

}  // namespace tarvil::platform
