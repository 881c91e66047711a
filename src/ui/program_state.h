#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "files/source_intake.h"
#include "files/temp_names.h"
#include "listing/character_set.h"
#include "listing/row_list.h"
#include "platform/environment.h"

namespace tarvil {

// The program-wide state of the viewer, shared by its windows.
struct ProgramState {
    SourceFiles source;                               // SourceFileName and WorkCopy
    TempNames tempNames{platform::InstanceNumber()};  // TempDir and TempSerial
    std::unique_ptr<RowList> ListingRows;             // the rows of the run under way
    std::atomic<bool> CancelRequested{false};
    // A request to end the program came from outside (EndOnRequestsFromOutside): a run that
    // would start now stops at once.
    bool EndRequested = false;
    bool FirstActivation = false;
    std::string SendToDir;
    std::string IniFileName;
    // The character set the files are listed and shown in: the locale's code page unless the
    // user chose another (View > Character Set). The one place it is kept; the listing run, the
    // views and the search read it here. One of the registry's sets, which live to the end.
    const CharacterSet* characterSet = character_sets::FromCodePage(1252);
    // The choice as its file keeps it (kLocaleDefaultChoice or a set's name), and that file.
    std::string characterSetChoice;
    std::string CharacterSetFileName;
    // The command line's arguments, the program's own name not counted.
    std::vector<std::string> arguments;
};

}  // namespace tarvil
