#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "files/source_intake.h"
#include "files/temp_names.h"
#include "listing/code_page.h"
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
    // The ANSI code page the files are listed and shown in: its LeadByteSet for the listing run,
    // its tables for the views and the search. The one place it is kept; the rest reads it here.
    std::shared_ptr<const CodePageDecoder> codePage = std::make_shared<const CodePageDecoder>(1252);
    // The command line's arguments, the program's own name not counted.
    std::vector<std::string> arguments;
};

}  // namespace tarvil
