#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace tarvil {

struct ProgramState;

// Ends the program as its user would when a request to end it comes from outside (a kill, the
// session's end, Ctrl+C in its terminal): a listing under way is cancelled, so that its run
// cleans up as on Cancel (the transfer files and the work copy go), and once `runUnderWay` says
// it is over, `end` is called (the program's: QCoreApplication::exit). Returns what watches for
// the requests, to be kept while they are to be heeded; null where the system sends none.
[[nodiscard]] std::unique_ptr<QObject> EndOnRequestsFromOutside(ProgramState& state,
                                                                std::function<bool()> runUnderWay,
                                                                std::function<void()> end);

}  // namespace tarvil
