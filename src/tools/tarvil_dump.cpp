// tarvil-dump: the command-line front end on the viewer's listing run. Its "view" is standard
// output or the file named by -o; everything else is the run the viewer uses.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "files/source_intake.h"
#include "files/temp_names.h"
#include "listing/code_page.h"
#include "listing/listing_rows.h"
#include "listing/listing_run.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/text_codec.h"

namespace {

using namespace tarvil;

constexpr std::string_view kUsage =
    "Usage: tarvil-dump FILE [-o OUT]\n"
    "\n"
    "Writes the hex listing of FILE, exactly as the Tarvil viewer shows it: one row per 16\n"
    "bytes with the offset, the bytes in hexadecimal and a character column in the ANSI code\n"
    "page of the locale (LC_ALL, else LC_CTYPE, else LANG; ja_* gives Shift-JIS, whose\n"
    "double-byte characters are kept whole). Each row ends in CR LF.\n"
    "\n"
    "  -o OUT      write the listing to OUT instead of standard output; OUT is replaced only\n"
    "              when the listing is complete, never left partly written\n"
    "  -h, --help  show this text\n"
    "\n"
    "While it reads, a progress bar is shown on standard error when that is a terminal.\n"
    "Ctrl+C stops the listing: temporary files are removed, nothing is written to OUT, and\n"
    "the exit status is 130. On an error (a missing or unreadable file, a file of 2 GiB or\n"
    "more, a full disk) one line naming the file and the reason goes to standard error and\n"
    "the exit status is 1. Temporary files go to $TEMP, else $TMPDIR, else /tmp.\n";

struct Options {
    std::string input;
    std::string output;  // empty: standard output
};

// Returns 0 when the options are usable, else the exit status.
int ParseOptions(const std::vector<std::string>& args, Options& options) {
    bool endOfOptions = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!endOfOptions && (arg == "-h" || arg == "--help")) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return -1;
        }
        if (!endOfOptions && arg == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && arg == "-o") {
            if (i + 1 >= args.size()) {
                platform::WriteStandardError("tarvil-dump: -o needs a file name\n");
                return 2;
            }
            options.output = args[++i];
        } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
            platform::WriteStandardError("tarvil-dump: unknown option " + arg +
                                         "\nTry 'tarvil-dump --help'.\n");
            return 2;
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            platform::WriteStandardError("tarvil-dump: only one FILE can be listed\n");
            return 2;
        }
    }
    if (options.input.empty()) {
        platform::WriteStandardError("tarvil-dump: no FILE given\nTry 'tarvil-dump --help'.\n");
        return 2;
    }
    return 0;
}

// The run's surface: progress on a terminal, and a "view" that is the output file.
class DumpSurface final : public ListingSurface {
public:
    explicit DumpSurface(std::string output)
        : output_(std::move(output)), showProgress_(platform::StandardErrorIsTerminal()) {}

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
    void DisableCancel() override {}
    void Yield() override {}

    void LoadView(const std::string& transferFile) override {
        EndProgress();
        platform::File transfer = platform::File::OpenForReading(transferFile);
        if (output_.empty()) {
            platform::File out = platform::File::StandardOutput();
            transfer.CopyRestTo(out);
            return;
        }
        if (platform::PathExists(output_) && !platform::IsRegularFile(output_)) {
            // A device or a pipe (such as /dev/null) is written as it is.
            platform::File out = platform::File::CreateOrTruncate(output_);
            transfer.CopyRestTo(out);
            out.Close();
            return;
        }
        // Made beside OUT and renamed over it once the run has completed. On the same file
        // system the transfer file simply gets OUT's name: half a gigabyte is not copied.
        for (int n = 1;; ++n) {
            std::string name = output_ + ".tarvil-" + std::to_string(platform::InstanceNumber()) +
                               "-" + std::to_string(n) + ".tmp";
            if (platform::PathExists(name)) {
                continue;
            }
            if (platform::TryLinkFile(transferFile, name)) {
                pendingOutput_ = name;
                platform::File linked = platform::File::OpenForReading(name);
                linked.SetDefaultPermissions();
                return;
            }
            platform::File out;
            if (platform::File::CreateNew(name, out)) {
                pendingOutput_ = name;
                out.SetDefaultPermissions();
                transfer.CopyRestTo(out);
                out.Close();
                return;
            }
        }
    }

    // Puts OUT in place after a completed run.
    void Commit() {
        if (!pendingOutput_.empty()) {
            platform::RenameFile(pendingOutput_, output_);
            pendingOutput_.clear();
        }
    }
    // Removes a partly or wholly written OUT that must not take effect.
    void Discard() noexcept {
        platform::DeleteFileQuietly(pendingOutput_);
        pendingOutput_.clear();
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
        int percent = max_ == 0 ? 100 : static_cast<int>(std::uint64_t{position} * 100 / max_);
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

    std::string output_;
    std::string pendingOutput_;
    bool showProgress_;
    bool drawn_ = false;
    std::uint32_t max_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

std::atomic<bool> CancelRequested{false};

int Run(const Options& options) {
    platform::SetFlagOnInterrupt(CancelRequested);

    TempNames tempNames(platform::InstanceNumber());
    tempNames.ResolveFromEnvironment();
    SourceFiles files;
    AcceptSourceFile(options.input, files, tempNames);

    ListingRows rows;
    const LeadByteSet leadBytes = LeadBytesOf(platform::SystemAnsiCodePage());
    ListingState state{rows, tempNames, files.WorkCopyName, CancelRequested, leadBytes};
    DumpSurface surface(options.output);
    try {
        BuildListing(files.WorkCopyName.empty() ? files.SourceFileName : files.WorkCopyName, state,
                     surface);
        if (CancelRequested.load()) {
            surface.Discard();
        } else {
            surface.Commit();
        }
    } catch (const platform::OsError& error) {
        surface.Discard();
        if (platform::IsBrokenPipe(error.code().value())) {
            return 141;  // the reader went away: nothing to report
        }
        throw;
    } catch (...) {
        surface.Discard();
        throw;
    }
    if (CancelRequested.load()) {
        int signalNumber = platform::InterruptSignal();
        return 128 + (signalNumber != 0 ? signalNumber : 2);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    if (int status = ParseOptions(args, options); status != 0) {
        return status < 0 ? 0 : status;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::string message = error.what();
        if (message.find(options.input) == std::string::npos) {
            message = "listing " + options.input + " failed: " + message;
        }
        platform::WriteStandardError("tarvil-dump: " + message + "\n");
        return 1;
    }
}
