#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/file_io.h"
#include "platform/output_file.h"
#include "platform/text_codec.h"
#include "tools/console_rows.h"

namespace tarvil {

// A refusal of tarvil-dump's own, printed as it is after "tarvil-dump: ".
class DumpRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where tarvil-dump's rows go: standard output, or the file named by -o, written as
// platform::OutputFile writes it (replaced only when complete, written in place, or as a
// stream). Nothing is opened, made or emptied before Open(), which the run calls once the input
// is open and before any of it is read.
class DumpOutput {
public:
    // `output` empty: standard output.
    explicit DumpOutput(std::string output) : output_(std::move(output)) {}

    // Opens the output; refuses (DumpRefusal) an output that is `input`, the file listed,
    // before anything is written to it. Throws OsError too.
    platform::File& Open(const std::optional<platform::FileIdentity>& input);
    [[nodiscard]] bool IsOpen() const noexcept { return stream_ != nullptr; }
    [[nodiscard]] platform::File& Stream() noexcept { return *stream_; }
    // Puts a replacement in place; closes a file written in place or a stream.
    void Commit();

private:
    std::string output_;
    // What a console on standard output shows: the characters as the viewer shows them.
    ConsoleRows consoleRows_{platform::SystemAnsiCodePage()};
    platform::File standardOutput_;
    std::optional<platform::OutputFile> file_;
    platform::File* stream_ = nullptr;
};

}  // namespace tarvil
