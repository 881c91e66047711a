#include "platform/fault_injection.h"

#include <vector>

namespace tarvil::platform {

namespace {

struct PendingFault {
    SysCall call;
    int errorCode;
    int passFirst;
};

std::vector<PendingFault>& Pending() {
    static std::vector<PendingFault> pending;
    return pending;
}

}  // namespace

namespace detail {

bool anyFaultArmed = false;

bool TakeFault(SysCall call, int& errorCode) noexcept {
    auto& pending = Pending();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->call != call) {
            continue;
        }
        if (it->passFirst > 0) {
            --it->passFirst;
            return false;
        }
        errorCode = it->errorCode;
        pending.erase(it);
        anyFaultArmed = !pending.empty();
        return true;
    }
    return false;
}

}  // namespace detail

void InjectFault(SysCall call, int errorCode, int passFirst) {
    Pending().push_back({call, errorCode, passFirst});
    detail::anyFaultArmed = true;
}

void ClearInjectedFaults() noexcept {
    Pending().clear();
    detail::anyFaultArmed = false;
}

}  // namespace tarvil::platform
