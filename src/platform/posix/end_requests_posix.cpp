#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/end_requests.h"

namespace tarvil::platform {

namespace {

// The pipe the handler writes a byte to for each request: [0] is the event loop's.
int notice[2] = {-1, -1};

extern "C" void OnEndRequest(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    (void)!::write(notice[1], &byte, 1);  // a full pipe already holds a request
    errno = savedErrno;
}

}  // namespace

std::intptr_t NoticeEndRequests() noexcept {
    if (notice[0] >= 0) {
        return notice[0];
    }
    if (::pipe2(notice, O_CLOEXEC | O_NONBLOCK) != 0) {
        notice[0] = notice[1] = -1;
        return -1;
    }
    struct sigaction action {};
    action.sa_handler = OnEndRequest;
    // The calls the program is in go on: the request is seen by the event loop.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    return notice[0];
}

void TakeEndRequests() noexcept {
    char bytes[64];
    while (notice[0] >= 0 && ::read(notice[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace tarvil::platform
