#include "ui/end_requests.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/end_requests.h"
#include "ui/program_state.h"

namespace tarvil {

namespace {

// How often an ending program looks whether the run it cancelled is over.
constexpr int kEndingCheckMs = 20;

}  // namespace

void EndOnRequestsFromOutside(ProgramState& state, std::function<bool()> runUnderWay) {
    const std::intptr_t notice = platform::NoticeEndRequests();
    if (notice < 0) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(notice), QSocketNotifier::Read, app);
    auto* ending = new QTimer(app);
    ending->setInterval(kEndingCheckMs);
    QObject::connect(ending, &QTimer::timeout, ending, [runUnderWay = std::move(runUnderWay)] {
        // The run's own loop ends with the run; ending the loops before would leave it halfway.
        if (!runUnderWay()) {
            QCoreApplication::exit(0);
        }
    });
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&state, ending] {
        platform::TakeEndRequests();
        state.EndRequested = true;
        state.CancelRequested = true;
        ending->start();
    });
}

}  // namespace tarvil
