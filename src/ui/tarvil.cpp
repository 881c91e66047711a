// The program's entry: start-up, the event loop, and the end of the program.

#include <QCoreApplication>

#include <exception>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/messages.h"
#include "shell/viewer_command_line.h"
#include "ui/application.h"
#include "ui/end_requests.h"
#include "ui/main_form.h"
#include "ui/program_state.h"

namespace {

// Writes the text of --help or --version to standard output: status 0, or 1 with the reason on
// standard error when it cannot be written (a full disk, a closed pipe).
int PrintToTerminal(tarvil::ViewerCommand command) noexcept {
    try {
        const std::string text =
            command == tarvil::ViewerCommand::kPrintHelp
                ? tarvil::ViewerHelpText()
                : tarvil::ViewerVersionText(tarvil::platform::ProgramFilePath());
        tarvil::platform::File out = tarvil::platform::File::StandardOutput();
        out.WriteAll(text.data(), text.size());
        return 0;
    } catch (const std::exception& error) {
        tarvil::platform::WriteStandardError(std::string("tarvil: ") + error.what() + "\n");
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: a file opened on a closed descriptor 2 would receive every
    // warning the toolkit prints.
    (void)tarvil::platform::ProvideMissingStandardStreams();
    // The messages of the layers below the windows, and --help, in the user's language; the
    // windows' own texts follow when the application object is made (TApplication).
    tarvil::platform::UseMessageCatalogue(tarvil::platform::MessageEncoding::kUtf8);
    std::vector<std::string> arguments;
    if (argc > 1) {
        arguments.assign(argv + 1, argv + argc);
    }
    // Answered before the toolkit starts, so they work without a display.
    if (const auto command = tarvil::ReadViewerCommand(arguments);
        command != tarvil::ViewerCommand::kShowWindow) {
        return PrintToTerminal(command);
    }
    // Qt is given the program's name alone, so that every argument is the user's: Qt would
    // otherwise take out the ones it reads as its own options (-reverse, -style, -platform, ...)
    // before they are counted, and list a file right-to-left without a word.
    static char fallbackName[] = "tarvil";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    tarvil::TApplication app(qtArgc, qtArgv);
    tarvil::ProgramState state;
    state.arguments = std::move(arguments);
    tarvil::TMainForm* MainForm = tarvil::TMainForm::Create(state);
    // A kill or the session's end while a listing runs cleans up as its Cancel does.
    const auto endRequests = tarvil::EndOnRequestsFromOutside(
        state, [MainForm] { return MainForm->ProgressForm() != nullptr; },
        [] { QCoreApplication::exit(0); });
    MainForm->show();
    const int status = tarvil::TApplication::exec();
    // The window has closed: the listing's mapping is dropped by a child, so that the program
    // ends at once while the settings are still written.
    tarvil::platform::HandOverMappingsAtExit();
    tarvil::TMainForm::Destroy(MainForm);
    return status;
}
