// The program's entry: start-up, the event loop, and the end of the program.

#include "platform/console.h"
#include "platform/mapped_file.h"
#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/program_state.h"

int main(int argc, char** argv) {
    // Before anything is opened: a file opened on a closed descriptor 2 would receive every
    // warning the toolkit prints.
    (void)tarvil::platform::ProvideMissingStandardStreams();
    // Qt is given the program's name alone, so that every argument is the user's: Qt would
    // otherwise take out the ones it reads as its own options (-reverse, -style, -platform, ...)
    // before they are counted, and list a file right-to-left without a word.
    static char fallbackName[] = "tarvil";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    tarvil::TApplication app(qtArgc, qtArgv);
    tarvil::ProgramState state;
    if (argc > 1) {
        state.arguments.assign(argv + 1, argv + argc);
    }
    tarvil::TMainForm* MainForm = tarvil::TMainForm::Create(state);
    MainForm->show();
    const int status = tarvil::TApplication::exec();
    // The window has closed: the listing's mapping is dropped by a child, so that the program
    // ends at once while the settings are still written.
    tarvil::platform::HandOverMappingsAtExit();
    tarvil::TMainForm::Destroy(MainForm);
    return status;
}
