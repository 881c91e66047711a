#pragma once

#include <functional>

namespace tarvil {

struct ProgramState;

// Ends the program as its user would when a request to end it comes from outside (a kill, the
// session's end, Ctrl+C in its terminal): a listing under way is cancelled, so that its run
// cleans up as on Cancel (the transfer files and the work copy go), and once `runUnderWay` says
// it is over, every event loop ends. Call once, after the application object is made.
void EndOnRequestsFromOutside(ProgramState& state, std::function<bool()> runUnderWay);

}  // namespace tarvil
