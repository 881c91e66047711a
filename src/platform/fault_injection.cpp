/*
 * Holds the armed faults and delays in two lists behind one mutex and answers checked system calls
 * from them. Arming adds an entry and sets detail::anyFaultArmed, which the header's FaultDue
 * reads first, so TakeFault takes the lock only once that flag reads true. A fault leaves its list
 * when it fires, while a delay stays until ClearInjectedFaults. The action for the gap between
 * check and open is kept apart, with a plain flag and no lock.
 */
#include "platform/fault_injection.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarvil::platform {

namespace {

struct PendingFault {
    SysCall call;
    int errorCode;
    int passFirst;
};

struct ArmedDelay {
    SysCall call;
    std::chrono::milliseconds delay;
    std::size_t calls = 0;
};

struct Seam {
    std::mutex lock;
    std::vector<PendingFault> faults;
    std::vector<ArmedDelay> delays;

    // Call with `lock` held. Both lists count, so the last fault firing leaves the flag set while
    // a delay is still armed.
    void Rearm() { detail::anyFaultArmed = !faults.empty() || !delays.empty(); }
};

Seam& TheSeam() {
    static Seam seam;
    return seam;
}

std::function<void()>& BetweenCheckAndOpenAction() {
    static std::function<void()> action;
    return action;
}

}  // namespace

namespace detail {

std::atomic<bool> anyFaultArmed{false};
bool betweenCheckAndOpenArmed = false;

void RunBetweenCheckAndOpen() {
    // Disarmed and moved out before it runs, so an action that itself opens a file does not start
    // itself again.
    betweenCheckAndOpenArmed = false;
    std::function<void()> action = std::exchange(BetweenCheckAndOpenAction(), {});
    if (action) {
        action();
    }
}

std::optional<int> TakeFault(SysCall call) noexcept {
    Seam& seam = TheSeam();
    std::chrono::milliseconds wait{0};
    std::optional<int> due;
    {
        const std::lock_guard<std::mutex> held(seam.lock);
        for (ArmedDelay& d : seam.delays) {
            if (d.call == call) {
                wait = d.delay;
                ++d.calls;
            }
        }
        for (auto it = seam.faults.begin(); it != seam.faults.end(); ++it) {
            if (it->call != call) {
                continue;
            }
            if (it->passFirst > 0) {
                --it->passFirst;
                // Only the first matching entry counts down, so faults of one call fire in the
                // order armed: with passFirst 2, then 0, calls 1 and 2 pass and calls 3 and 4
                // fail.
                break;
            }
            due = it->errorCode;
            seam.faults.erase(it);
            seam.Rearm();
            break;
        }
    }
    // Slept after the lock is released, so that other threads' calls are not held up too.
    if (wait.count() > 0) {
        std::this_thread::sleep_for(wait);
    }
    return due;
}

}  // namespace detail

void InjectFault(SysCall call, ErrorCondition condition, int passFirst) {
    Seam& seam = TheSeam();
    const std::lock_guard<std::mutex> held(seam.lock);
    seam.faults.push_back({call, SystemErrorCode(condition), passFirst});
    seam.Rearm();
}

void InjectDelay(SysCall call, std::chrono::milliseconds delay) {
    Seam& seam = TheSeam();
    const std::lock_guard<std::mutex> held(seam.lock);
    seam.delays.push_back({call, delay});
    seam.Rearm();
}

std::size_t DelayedCalls(SysCall call) noexcept {
    Seam& seam = TheSeam();
    const std::lock_guard<std::mutex> held(seam.lock);
    std::size_t calls = 0;
    for (const ArmedDelay& d : seam.delays) {
        calls += d.call == call ? d.calls : 0;
    }
    return calls;
}

void ClearInjectedFaults() noexcept {
    Seam& seam = TheSeam();
    {
        const std::lock_guard<std::mutex> held(seam.lock);
        seam.faults.clear();
        seam.delays.clear();
        seam.Rearm();
    }
    BetweenCheckAndOpenAction() = nullptr;
    detail::betweenCheckAndOpenArmed = false;
}

void RunBetweenCheckAndOpen(std::function<void()> action) {
    BetweenCheckAndOpenAction() = std::move(action);
    detail::betweenCheckAndOpenArmed = true;
}

}  // namespace tarvil::platform
