// The program's entry: start-up, the event loop, and the end of the program.

#include "platform/console.h"
#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/program_state.h"

int main(int argc, char** argv) {
    // Before anything is opened: a file opened on a closed descriptor 2 would receive every
    // warning the toolkit prints.
    (void)tarvil::platform::ProvideMissingStandardStreams();
    tarvil::TApplication app(argc, argv);
    tarvil::ProgramState state;
    // Qt has taken its own options out of argv by now.
    state.arguments.assign(argv + 1, argv + argc);
    tarvil::TMainForm* MainForm = tarvil::TMainForm::Create(state);
    MainForm->show();
    const int status = tarvil::TApplication::exec();
    tarvil::TMainForm::Destroy(MainForm);
    return status;
}
