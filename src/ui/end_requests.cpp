#include "ui/end_requests.h"

#include <QSocketNotifier>
#include <QTimer>

#include "platform/end_requests.h"
#include "ui/program_state.h"

namespace tarvil {

namespace {

// How often an ending program looks whether the run it cancelled is over.
constexpr int kEndingCheckMs = 20;

}  // namespace

std::unique_ptr<QObject> EndOnRequestsFromOutside(ProgramState& state,
                                                  std::function<bool()> runUnderWay,
                                                  std::function<void()> end) {
    const std::intptr_t notice = platform::NoticeEndRequests();
    if (notice < 0) {
        return nullptr;
    }
    auto watcher = std::make_unique<QObject>();
    auto* notifier =
        new QSocketNotifier(static_cast<qintptr>(notice), QSocketNotifier::Read, watcher.get());
    auto* ending = new QTimer(watcher.get());
    ending->setInterval(kEndingCheckMs);
    QObject::connect(ending, &QTimer::timeout, ending,
                     [ending, runUnderWay = std::move(runUnderWay), end = std::move(end)] {
                         // The run's own loop ends with the run; ending the loops before would
                         // leave it halfway.
                         if (!runUnderWay()) {
                             ending->stop();
                             end();
                         }
                     });
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&state, ending] {
        platform::TakeEndRequests();
        state.EndRequested = true;
        state.CancelRequested = true;
        ending->start();
    });
    return watcher;
}

}  // namespace tarvil
