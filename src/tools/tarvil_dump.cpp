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
#include "listing/code_page.h"
#include "listing/listing_run.h"
#include "listing/row_list.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/text_codec.h"
#include "text/parsed.h"
#include "tools/dump_output.h"

namespace {

using namespace tarvil;

// The parts of the help that differ between the systems.
#ifdef _WIN32
#define TARVIL_DUMP_CODE_PAGE \
    "page of the system (932, on a Japanese system, gives Shift-JIS, whose\n"
#define TARVIL_DUMP_OUT_RULES \
    "a read-only\n"           \
    "              OUT is refused, and a device such as NUL is written as it is\n"
#define TARVIL_DUMP_TEMP_RULES        \
    "Temporary files go to %TEMP%,\n" \
    "else the current directory.\n"
#else
#define TARVIL_DUMP_CODE_PAGE \
    "page of the locale (LC_ALL, else LC_CTYPE, else LANG; ja_* gives Shift-JIS, whose\n"
#define TARVIL_DUMP_OUT_RULES                                                                     \
    "it keeps its\n"                                                                              \
    "              permissions, and a symbolic link stays one (its target is replaced). A hard\n" \
    "              link, or an OUT in a folder that may not be written, is emptied and written\n" \
    "              in place, as > writes it; a device, a FIFO or /dev/stdout is written as it\n"  \
    "              is. An OUT that is FILE itself is refused.\n"
#define TARVIL_DUMP_TEMP_RULES                     \
    "Temporary files go to $TEMP, else $TMPDIR,\n" \
    "else /tmp.\n"
#endif

constexpr std::string_view kUsage =
    "Usage: tarvil-dump FILE [-o OUT]\n"
    "\n"
    "Writes the hex listing of FILE, exactly as the Tarvil viewer shows it: one row per 16\n"
    "bytes with the offset, the bytes in hexadecimal and a character column in the ANSI code\n"
    // clang-format off
    TARVIL_DUMP_CODE_PAGE
    // clang-format on
    "double-byte characters are kept whole). Each row ends in CR LF.\n"
    "\n"
    "  -o OUT      write the listing to OUT instead of standard output; OUT is replaced only\n"
    "              when the listing is complete, else left as it was; " TARVIL_DUMP_OUT_RULES
    "  -h, --help  show this text\n"
    "\n"
    "Rows go to standard output as they are made, so a pipe gets the first ones at once. A\n"
    "progress bar is shown on standard error when that is a terminal that does not also show\n"
    "the rows. Ctrl+C stops the listing: temporary files are removed, nothing is written to\n"
    "an OUT that is replaced (rows already on standard output stay there), and the exit\n"
    "status is 130 (128 + the signal's number for SIGTERM, SIGHUP, SIGQUIT and the other\n"
    "signals that would end it); a reader that goes away ends it quietly. On an error (a\n"
    "missing or unreadable file, a device, a file of 2 GiB or more, a full disk, an output\n"
    "that is the input) one line naming the file and the reason goes to standard error and\n"
    "the exit status is 1. " TARVIL_DUMP_TEMP_RULES;

struct Options {
    bool help = false;  // -h or --help: the usage is shown, and nothing else is done
    std::string input;
    std::string output;  // empty: standard output
};

// The command line's options, or why they are refused (exit status 2).
Parsed<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!endOfOptions && (arg == "-h" || arg == "--help")) {
            options.help = true;
            return options;
        }
        if (!endOfOptions && arg == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && arg == "-o") {
            if (i + 1 >= args.size()) {
                return Refusal{"-o needs a file name"};
            }
            options.output = args[++i];
        } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
            return Refusal{"unknown option " + platform::QuotedPath(arg) +
                           "\nTry 'tarvil-dump --help'."};
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            return Refusal{"only one FILE can be listed"};
        }
    }
    if (options.input.empty()) {
        return Refusal{"no FILE given\nTry 'tarvil-dump --help'."};
    }
    return options;
}

// The run's surface: progress on a terminal, and a "view" that is the output, written row by row.
class DumpSurface final : public ListingSurface {
public:
    explicit DumpSurface(DumpOutput& output) : output_(output) {}

    void ShowBusyCursor() override {}
    void RestoreCursor() noexcept override { EndProgress(); }
    void ClearView() override {}
    void SetStatusText(std::string_view) override {}
    void SetProgressMax(std::uint32_t max) override { max_ = max; }
    void SetProgressPosition(std::uint32_t position) override {
        if (showProgress_) {
            DrawProgress(position);
        }
    }
    void DisableCancel() override { EndProgress(); }
    void ProcessPendingEvents() override {}
    void LoadView(const std::string&, RowIndex) override {}
    // Called once the input is open, before any of it is read: the output is opened (made, or
    // emptied) only now, so a missing or refused input leaves it as it was.
    platform::File* RowStream() override {
        platform::File& stream = output_.Open();
        // The bar never mixes with the rows: not on the terminal that shows them.
        showProgress_ =
            platform::StandardErrorIsTerminal() && !platform::IsTerminalOfStandardError(stream);
        return &stream;
    }

private:
    void DrawProgress(std::uint32_t position) {
        auto now = std::chrono::steady_clock::now();
        if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100) && position < max_) {
            return;
        }
        lastDraw_ = now;
        drawn_ = true;
        constexpr int kWidth = 40;
        int percent = max_ == 0 || position >= max_
                          ? 100
                          : static_cast<int>(std::uint64_t{position} * 100 / max_);
        int filled = percent * kWidth / 100;
        std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                           std::string(static_cast<std::size_t>(kWidth - filled), ' ') + "] " +
                           std::to_string(percent) + "%";
        platform::WriteStandardError(line);
    }
    void EndProgress() noexcept {
        if (drawn_) {
            platform::WriteStandardError("\r\033[K");
            drawn_ = false;
        }
    }

    DumpOutput& output_;
    bool showProgress_ = false;
    bool drawn_ = false;
    std::uint32_t max_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

std::atomic<bool> CancelRequested{false};

int InterruptedStatus() {
    const int signalNumber = platform::InterruptSignal();
    return 128 + (signalNumber != 0 ? signalNumber : 2);
}

// The status when the reader of standard output went away: the shell's status for a program
// ended by SIGPIPE, with nothing reported.
constexpr int kReaderGoneStatus = 141;

int Run(const Options& options) {
    platform::SetFlagOnInterrupt(CancelRequested);

    TempNames tempNames(platform::InstanceNumber());
    tempNames.ResolveFromEnvironment();
    DumpOutput output(options.output, options.input);
    SourceFiles files;
    AcceptSourceFile(options.input, files, tempNames);

    RowList rows;
    const LeadByteSet leadBytes = LeadBytesOf(platform::SystemAnsiCodePage());
    ListingState state{rows, tempNames, files.WorkCopyName, CancelRequested, leadBytes};
    DumpSurface surface(output);
    try {
        BuildListing(files.WorkCopyName.empty() ? files.SourceFileName : files.WorkCopyName, state,
                     surface);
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

// The file an error is about, as the code that raised it recorded it; empty when none.
std::string_view FileOfError(const std::exception& error) {
    if (const auto* os = dynamic_cast<const platform::OsError*>(&error)) {
        return os->Path();
    }
    if (const auto* notRegular = dynamic_cast<const platform::NotRegularFile*>(&error)) {
        return notRegular->Path();
    }
    if (const auto* refused = dynamic_cast<const ListingError*>(&error)) {
        return refused->Path();
    }
    return {};
}

// Writes a text that is the whole of the program's output (the help); a failed write is an
// error, as for any other output: status 1 with a message.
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
    const Parsed<Options> parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        platform::WriteStandardError("tarvil-dump: " + parsed.Reason() + "\n");
        return 2;
    }
    const Options& options = parsed.Value();
    if (options.help) {
        return WriteStandardOutput(kUsage, missing.output);
    }
    if (options.output.empty() && missing.output) {
        platform::WriteStandardError(
            "tarvil-dump: standard output is closed: nowhere to write "
            "the listing of " +
            platform::QuotedPath(options.input) + " (name a file with -o)\n");
        return 1;
    }
    // The objects of the run are gone (and with them every temporary file) before the status is
    // decided here.
    try {
        return Run(options);
    } catch (const std::exception& error) {
        if (CancelRequested.load()) {
            return InterruptedStatus();  // a write cut short by Ctrl+C: no error to report
        }
        std::string message = error.what();
        // An error about the input names it already, a refusal says all; any other (the output,
        // the temporary folder, a work copy) is put in the context of the listing.
        if (FileOfError(error) != options.input &&
            dynamic_cast<const DumpRefusal*>(&error) == nullptr) {
            message = "listing " + platform::QuotedPath(options.input) + " failed: " + message;
        }
        platform::WriteStandardError("tarvil-dump: " + message + "\n");
        return 1;
    }
}
