#include "tools/dump_output.h"

namespace tarvil {

platform::File& DumpOutput::Open(const std::optional<platform::FileIdentity>& input) {
    if (output_.empty()) {
        standardOutput_ = platform::File::StandardOutput(&consoleRows_);
        // As cat refuses it: "tarvil-dump f >> f" would read its own rows for ever.
        if (input && standardOutput_.Identity() == input) {
            throw DumpRefusal("standard output is the input file");
        }
        stream_ = &standardOutput_;
        return *stream_;
    }
    try {
        file_.emplace(output_, input);
    } catch (const platform::OutputIsInput&) {
        throw DumpRefusal("OUT is the input file");
    }
    stream_ = &file_->Stream();
    return *stream_;
}

void DumpOutput::Commit() {
    if (file_) {
        file_->Commit();
    } else if (stream_ != nullptr) {
        stream_->Close();
    }
}

}  // namespace tarvil
