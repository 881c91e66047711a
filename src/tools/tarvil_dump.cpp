// tarvil-dump: the command-line front end on the viewer's listing run. Its "view" is standard
// output or the file named by -o; everything else is the run the viewer uses.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/source_intake.h"
#include "files/temp_names.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/listing_run.h"
#include "listing/row_list.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/text_codec.h"
#include "text/parsed.h"
#include "tools/dump_options.h"
#include "tools/dump_output.h"
#include "tools/dump_rows.h"

namespace {

using namespace tarvil;

// The run's progress: a bar on standard error while the file is read, when that is a terminal
// that does not show the rows; for a stream, or a file without a size, the MiB read.
class DumpProgress final : public ListingProgress {
public:
    // The output is open: the bar never mixes with the rows, so not on the terminal that shows
    // them.
    void ShowBeside(const platform::File& output) {
        showProgress_ =
            platform::StandardErrorIsTerminal() && !platform::IsTerminalOfStandardError(output);
    }

    void SetProgressMax(std::uint32_t max) override { max_ = max; }
    void SetProgressPosition(std::uint32_t position) override {
        if (showProgress_) {
            DrawProgress(position);
        }
    }
    // The bar goes once reading is over, before the last rows are written.
    void DisableCancel() override { EraseProgress(); }
    void EndProgress() noexcept override { EraseProgress(); }

private:
    void DrawProgress(std::uint32_t position) {
        auto now = std::chrono::steady_clock::now();
        if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100) &&
            (max_ == 0 || position < max_)) {
            return;
        }
        lastDraw_ = now;
        drawn_ = true;
        if (max_ == 0) {
            // A stream, or a file without a size: how much has been read, without a total.
            char read[64];
            std::snprintf(read, sizeof read, "\r%.1f MiB read", position / 1048576.0);
            platform::WriteStandardError(read);
            return;
        }
        constexpr int kWidth = 40;
        int percent =
            position >= max_ ? 100 : static_cast<int>(std::uint64_t{position} * 100 / max_);
        int filled = percent * kWidth / 100;
        std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                           std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] " +
                           std::to_string(percent) + "%";
        platform::WriteStandardError(line);
    }
    void EraseProgress() noexcept {
        if (drawn_) {
            platform::WriteStandardError("\r\033[K");
            drawn_ = false;
        }
    }

    bool showProgress_ = false;
    bool drawn_ = false;
    std::uint32_t max_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Where the run's rows go: the output, opened once the input is open and before any of it is
// read (so a missing or refused input leaves it as it was), in the style the options ask for.
class DumpRows final : public RowSink {
public:
    DumpRows(const DumpOptions& options, DumpOutput& output, DumpProgress& progress,
             const LeadByteSet& leads)
        : options_(options), output_(output), progress_(progress), leads_(leads) {}

    void Begin() override {
        platform::File& stream = output_.Open(InputIdentity());
        progress_.ShowBeside(stream);
        DumpStyle style;
        style.autoskip = options_.autoskip;
        // A code page's rows are the viewer's, byte for byte; another set's are shown as the
        // viewer shows them where the locale reads UTF-8.
        const CharacterSet* set = options_.encoding;
        if (set != nullptr && !set->IsCodePage() && platform::LocaleCharsetIsUtf8()) {
            style.shownIn = set;
        }
        style.color = options_.color == ColorWhen::Always ||
                      (options_.color == ColorWhen::Auto && ColorsOnTerminal(stream));
        // A pipe of the system's usual 64 KiB makes writer and reader take turns sixteen times a
        // megabyte.
        stream.EnlargePipe(std::size_t{1} << 20);
        sink_.emplace(stream, style, leads_);
    }
    void WriteRows(std::string_view rows) override { sink_->WriteRows(rows); }
    std::unique_ptr<char[]> TakeBuffer(std::unique_ptr<char[]> buffer, std::size_t size,
                                       std::size_t capacity) override {
        return sink_->TakeBuffer(std::move(buffer), size, capacity);
    }
    // The end of a completed run: what the sink still holds is written.
    void Finish() {
        if (sink_) {
            sink_->Finish();
        }
    }

private:
    [[nodiscard]] std::optional<platform::FileIdentity> InputIdentity() const {
        return options_.fromStandardInput ? platform::File::StandardInput().Identity()
                                          : platform::IdentityOf(options_.input);
    }
    // --color=auto: a terminal, and NO_COLOR unset or empty. A Windows console shows the rows
    // as text of its own (ConsoleRows), where colour sequences have no place.
    [[nodiscard]] static bool ColorsOnTerminal(const platform::File& stream) {
#ifdef _WIN32
        (void)stream;
        return false;
#else
        return platform::IsTerminal(stream) &&
               platform::EnvironmentValue("NO_COLOR").value_or("").empty();
#endif
    }

    const DumpOptions& options_;
    DumpOutput& output_;
    DumpProgress& progress_;
    const LeadByteSet& leads_;
    std::optional<DumpRowSink> sink_;
};

std::atomic<bool> CancelRequested{false};

int InterruptedStatus() {
    const int signalNumber = platform::InterruptSignal();
    return 128 + (signalNumber != 0 ? signalNumber : 2);
}

// The status when the reader of standard output went away: the shell's status for a program
// ended by SIGPIPE, with nothing reported.
constexpr int kReaderGoneStatus = 141;

int Run(const DumpOptions& options) {
    platform::SetFlagOnInterrupt(CancelRequested);

    TempNames tempNames(platform::InstanceNumber());
    tempNames.ResolveFromEnvironment();
    DumpOutput output(options.output);
    RowList rows;
    const CharacterSet* set = options.encoding;
    const LeadByteSet leadBytes = set != nullptr && set->IsCodePage()
                                      ? set->LeadBytes()
                                      : LeadBytesOf(platform::SystemAnsiCodePage());
    const CharacterSet* characterSet = set != nullptr && !set->IsCodePage() ? set : nullptr;
    SourceFiles files;
    ListingState state{rows, tempNames, files.WorkCopy, CancelRequested, leadBytes, characterSet};
    state.range = {options.skip, options.length};
    DumpProgress progress;
    DumpRows sink(options, output, progress, leadBytes);
    try {
        if (options.fromStandardInput) {
            platform::File input = platform::File::StandardInput();
            BuildListingOfStream(input, state, progress, sink);
        } else {
            AcceptSourceFile(options.input, files, tempNames);
            BuildListing(files.ListedName(), state, progress, sink);
        }
        if (CancelRequested.load()) {
            return InterruptedStatus();
        }
        sink.Finish();
    } catch (const platform::OsError& error) {
        if (platform::IsBrokenPipe(error.code().value())) {
            return kReaderGoneStatus;
        }
        throw;
    }
    // An interrupt that came before this point cancels the output; once they are held, the output
    // is put in place whole, and one that comes meanwhile is dropped: the run has succeeded.
    if (platform::HoldInterrupts()) {
        return InterruptedStatus();
    }
    output.Commit();
    return 0;
}

// Writes a text that is the whole of the program's output (the help, the version); a failed
// write is an error, as for any other output: status 1 with a message.
int WriteStandardOutput(std::string_view text, bool missing) {
    try {
        if (missing) {
            throw platform::OsError(platform::ErrorCondition::BadHandle, "write",
                                    "standard output");
        }
        platform::File out = platform::File::StandardOutput();
        out.WriteAll(text.data(), text.size());
        return 0;
    } catch (const platform::OsError& error) {
        platform::WriteStandardError("tarvil-dump: " + std::string(error.what()) + "\n");
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: a closed descriptor would be taken by the next file opened.
    const platform::MissingStandardStreams missing = platform::ProvideMissingStandardStreams();
    const Parsed<DumpOptions> parsed =
        ParseDumpOptions(platform::CommandLineArguments(argc, argv),
                         missing.input || platform::StandardInputIsTerminal());
    if (!parsed) {
        platform::WriteStandardError("tarvil-dump: " + parsed.Reason() + "\n");
        return 2;
    }
    const DumpOptions& options = parsed.Value();
    if (options.help) {
        return WriteStandardOutput(DumpUsage(), missing.output);
    }
    if (options.version) {
        return WriteStandardOutput("tarvil-dump " TARVIL_VERSION "\n", missing.output);
    }
    if (options.listEncodings) {
        return WriteStandardOutput(EncodingList(), missing.output);
    }
    // The name the messages give the input.
    const std::string input = options.fromStandardInput ? "standard input" : options.input;
    if (options.fromStandardInput && missing.input) {
        platform::WriteStandardError(
            "tarvil-dump: standard input is closed: nothing to list (name a FILE)\n");
        return 1;
    }
    if (options.output.empty() && missing.output) {
        platform::WriteStandardError(
            "tarvil-dump: standard output is closed: nowhere to write "
            "the listing of " +
            platform::QuotedPath(input) + " (name a file with -o)\n");
        return 1;
    }
    // The objects of the run are gone (and with them every temporary file) before the status is
    // decided here. An error about the input names it already, a refusal says all; any other
    // (the output, the temporary folder, a work copy) is put in the context of the listing.
    auto fail = [&input](const std::exception& error, std::string_view file) {
        if (CancelRequested.load()) {
            return InterruptedStatus();  // a write cut short by Ctrl+C: no error to report
        }
        std::string message = error.what();
        if (file != input && dynamic_cast<const DumpRefusal*>(&error) == nullptr) {
            message = "listing " + platform::QuotedPath(input) + " failed: " + message;
        }
        platform::WriteStandardError("tarvil-dump: " + message + "\n");
        return 1;
    };
    try {
        return Run(options);
    } catch (const platform::PathError& error) {
        return fail(error, error.Path());
    } catch (const std::exception& error) {
        return fail(error, {});
    }
}
