// The output file code that is the same on every system; each system's way of choosing how the
// file is written is in posix/ and win32/ (output_file_posix.cpp, output_file_win32.cpp).

#include "platform/output_file.h"

#include "platform/os_error.h"

namespace tarvil::platform {

OutputIsInput::OutputIsInput(const std::string& path)
    : std::runtime_error(QuotedPath(path) + " is the input file"), path_(path) {}

void OutputFile::Commit() {
    if (replacement_) {
        replacement_->Commit();
    } else {
        stream_.Close();
    }
}

}  // namespace tarvil::platform
