/*
 * Decides from the arguments whether the viewer prints a text or opens its window, and composes
 * the two texts it can print. The version text comes from the same reader as the About box, so
 * both show the same lines.
 */
#include "shell/viewer_command_line.h"

#include "platform/messages.h"
#include "shell/version_info.h"

namespace tarvil {

ViewerCommand ReadViewerCommand(const std::vector<std::string>& arguments) {
    // The size test comes first because front() on an empty list is undefined.
    if (arguments.size() == 1 && arguments.front() == "--help") {
        return ViewerCommand::kPrintHelp;
    }
    if (arguments.size() == 1 && arguments.front() == "--version") {
        return ViewerCommand::kPrintVersion;
    }
    // No arguments, a file name and too many arguments all end here; the count is not judged in
    // this function.
    return ViewerCommand::kShowWindow;
}

std::string ViewerHelpText() {
    // The whole text is one message, so a catalogue has to hold it exactly, line breaks included,
    // for a translation to be found.
    return platform::Translate(
        "Usage: tarvil [FILE]\n"
        "       tarvil --help | --version\n"
        "\n"
        "Shows FILE in a window as a hex listing: one row per 16 bytes with the offset, the\n"
        "bytes in hexadecimal and a character column in the ANSI code page of the locale\n"
        "(LC_ALL, else LC_CTYPE, else LANG; ja_* gives Shift-JIS, whose double-byte\n"
        "characters are kept whole). Without FILE the window starts empty; File > Open lists\n"
        "a file, and so does dropping one onto the window.\n"
        "\n"
        "  --help     show this text and exit\n"
        "  --version  show the version and exit\n"
        "\n"
        "Either is an option only as the one argument. Every other argument is a file name,\n"
        "also one that begins with \"-\" (a file named --help is listed as ./--help), and\n"
        "more than one is refused. The window's size and place are kept in\n"
        "$XDG_CONFIG_HOME/tarvil/TARVIL.INI. tarvil-dump FILE writes the same listing to\n"
        "standard output. See tarvil(1).\n");
}

std::string ViewerVersionText(const std::string& programPath) {
    // The title goes into the caption alone, which is not printed. Without version information the
    // placeholder lines appear.
    const AboutTexts texts = ReadAboutTexts(programPath, "Tarvil");
    return texts.productName + "\n" + texts.version + "\n" + texts.copyright + "\n";
}

}  // namespace tarvil
