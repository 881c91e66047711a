#pragma once

#include <string>
#include <vector>

namespace tarvil {

// What the viewer's command line asks for before any window opens.
enum class ViewerCommand {
    kShowWindow,    // the window, with the arguments as its file (or too many)
    kPrintHelp,     // --help: the usage on standard output
    kPrintVersion,  // --version: the version block's texts on standard output
};

// --help or --version standing alone; any other command line, also one that holds either beside
// a second argument, is the window's (so a file named "--help" is still listed as ./--help).
[[nodiscard]] ViewerCommand ReadViewerCommand(const std::vector<std::string>& arguments);

// The text of `tarvil --help`.
[[nodiscard]] std::string ViewerHelpText();

// The text of `tarvil --version`: the About box's lines (product name, version, copyright) from
// the version block of the program file at `programPath`, one a line.
[[nodiscard]] std::string ViewerVersionText(const std::string& programPath);

}  // namespace tarvil
