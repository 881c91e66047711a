#include "platform/fault_injection.h"

#include <utility>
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

std::function<void()>& BetweenCheckAndOpenAction() {
    static std::function<void()> action;
    return action;
}

}  // namespace

namespace detail {

bool anyFaultArmed = false;
bool betweenCheckAndOpenArmed = false;

void RunBetweenCheckAndOpen() {
    betweenCheckAndOpenArmed = false;
    std::function<void()> action = std::exchange(BetweenCheckAndOpenAction(), {});
    if (action) {
        action();
    }
}

std::optional<int> TakeFault(SysCall call) noexcept {
    auto& pending = Pending();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->call != call) {
            continue;
        }
        if (it->passFirst > 0) {
            --it->passFirst;
            return std::nullopt;
        }
        const int errorCode = it->errorCode;
        pending.erase(it);
        anyFaultArmed = !pending.empty();
        return errorCode;
    }
    return std::nullopt;
}

}  // namespace detail

void InjectFault(SysCall call, ErrorCondition condition, int passFirst) {
    Pending().push_back({call, SystemErrorCode(condition), passFirst});
    detail::anyFaultArmed = true;
}

void ClearInjectedFaults() noexcept {
    Pending().clear();
    detail::anyFaultArmed = false;
    BetweenCheckAndOpenAction() = nullptr;
    detail::betweenCheckAndOpenArmed = false;
}

void RunBetweenCheckAndOpen(std::function<void()> action) {
    BetweenCheckAndOpenAction() = std::move(action);
    detail::betweenCheckAndOpenArmed = true;
}

}  // namespace tarvil::platform
