// The program's entry: start-up, the event loop, and the end of the program.

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/program_state.h"

int main(int argc, char** argv) {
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
