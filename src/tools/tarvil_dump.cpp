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
#include "listing/shown_text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/text_codec.h"
#include "text/parsed.h"
#include "tools/console_rows.h"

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
#define TARVIL_DUMP_OUT_RULES \
    "it keeps its\n"          \
    "              permissions, and a symbolic link stays one (its target is replaced)\n"
#define TARVIL_DUMP_TEMP_RULES                     \
    "Temporary files go to $TEMP, else $TMPDIR,\n" \
    "else /tmp.\n"
#endif

constexpr std::string_view kUsage =
    "Usage: tarvil-dump FILE [-o OUT] [-e NAME]\n"
    "       tarvil-dump --list-encodings\n"
    "\n"
    "Writes the hex listing of FILE, exactly as the Tarvil viewer shows it: one row per 16\n"
    "bytes with the offset, the bytes in hexadecimal and a character column in the ANSI code\n"
    // clang-format off
    TARVIL_DUMP_CODE_PAGE
    // clang-format on
    "double-byte characters are kept whole). Each row ends in CR LF.\n"
    "\n"
    "  -o OUT      write the listing to OUT instead of standard output; OUT is replaced only\n"
    "              when the listing is complete, never left partly written; " TARVIL_DUMP_OUT_RULES
    "  -e NAME, --encoding=NAME\n"
    "              read the characters in the set NAME instead: a code page number (932) or\n"
    "              a name in any case (shift_jis, euc-jp, gbk, gb18030, big5, uhc, utf-8,\n"
    "              utf-16le, utf-16be, windows-1252, ibm037, ...). A character of several bytes\n"
    "              covers one cell a byte; one that runs past a row's end is shown whole there\n"
    "              and the next row shows blanks for its other bytes. For a code page the\n"
    "              rows are the viewer's; for the other sets, where the locale's character set\n"
    "              is UTF-8, the rows are written as the viewer shows them, in UTF-8 (a\n"
    "              character followed by a blank for each cell its glyph leaves empty), each\n"
    "              ending in LF; elsewhere the listing's own bytes are written\n"
    "  --list-encodings\n"
    "              list the names -e takes, with their code page numbers\n"
    "  -h, --help  show this text\n"
    "\n"
    "Rows go to standard output as they are made, so a pipe gets the first ones at once. A\n"
    "progress bar is shown on standard error when that is a terminal that does not also show\n"
    "the rows. Ctrl+C stops the listing: temporary files are removed, nothing is written to\n"
    "OUT (rows already on standard output stay there), and the exit status is 130; a reader\n"
    "that goes away ends it quietly. On an error (a missing or unreadable file, a device, a\n"
    "file of 2 GiB or more, a full disk) one line naming the file and the reason goes to\n"
    "standard error and the exit status is 1. " TARVIL_DUMP_TEMP_RULES;

struct Options {
    bool help = false;           // -h or --help: the usage is shown, and nothing else is done
    bool listEncodings = false;  // --list-encodings: the names are listed, and nothing else
    std::string input;
    std::string output;                      // empty: standard output
    const CharacterSet* encoding = nullptr;  // null: the locale's code page
};

// An encoding's name as the user gave it, quoted for a message.
std::string QuotedName(const std::string& name) {
    const std::string quoted = platform::QuotedPath(name);
    return quoted == name ? "'" + name + "'" : quoted;
}

Parsed<const CharacterSet*> ParseEncoding(const std::string& name) {
    if (const CharacterSet* set = character_sets::Find(name)) {
        return set;
    }
    return Refusal{"unknown encoding " + QuotedName(name) +
                   "\nRun 'tarvil-dump --list-encodings' for the names it takes.\n"
                   "Try 'tarvil-dump --help' for more information."};
}

// The lines of --list-encodings: each set's name, its code page number and what it is.
std::string EncodingList() {
    std::string list;
    for (const CharacterSet* set : character_sets::All()) {
        char line[128];
        std::snprintf(line, sizeof line, "%-13s %5d  %s\n", std::string(set->Name()).c_str(),
                      set->CodePage(), std::string(set->DisplayName()).c_str());
        list += line;
    }
    return list;
}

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
        if (!endOfOptions && arg == "--list-encodings") {
            options.listEncodings = true;
            return options;
        }
        const bool longEncoding = !endOfOptions && arg.starts_with("--encoding=");
        if (!endOfOptions && (arg == "-e" || arg == "--encoding" || longEncoding)) {
            if (!longEncoding && i + 1 >= args.size()) {
                return Refusal{arg +
                               " needs an encoding name (tarvil-dump --list-encodings "
                               "lists them)\nTry 'tarvil-dump --help' for more information."};
            }
            const Parsed<const CharacterSet*> encoding = ParseEncoding(
                longEncoding ? arg.substr(std::string_view("--encoding=").size()) : args[++i]);
            if (!encoding) {
                return Refusal{encoding.Reason()};
            }
            options.encoding = encoding.Value();
        } else if (!endOfOptions && arg == "--") {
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
    if (options.input.empty() && !options.listEncodings) {
        return Refusal{"no FILE given\nTry 'tarvil-dump --help'."};
    }
    return options;
}

// Where the rows go: standard output, a device or FIFO named by -o (written as it is, as the
// shell's ">" writes it), or a replacement of the file named by -o, put in place only when the
// listing is complete and deleted on every other exit.
class DumpOutput {
public:
    explicit DumpOutput(const std::string& output) {
        if (output.empty()) {
            stream_ = platform::File::StandardOutput(&consoleRows_);
        } else if (platform::IsSpecialFile(output)) {
            stream_ = platform::File::CreateOrTruncate(output);
        } else {
            replacement_.emplace(output);
        }
    }

    [[nodiscard]] platform::File& Stream() noexcept {
        return replacement_ ? replacement_->Output() : stream_;
    }
    // Puts a replacement in place; a stream is complete once written.
    void Commit() {
        if (replacement_) {
            replacement_->Commit();
        } else {
            stream_.Close();
        }
    }

private:
    // What a console on standard output shows: the characters as the viewer shows them.
    ConsoleRows consoleRows_{platform::SystemAnsiCodePage()};
    platform::File stream_;
    std::optional<platform::FileReplacement> replacement_;
};

// Rows on their way to the output as the viewer shows them, in UTF-8, each ending in LF.
class ShownRowSink final : public RowSink {
public:
    ShownRowSink(const CharacterSet& set, platform::File& file) : text_(set), file_(file) {}
    void WriteRows(std::string_view rows) override {
        const std::string_view shown = text_.Show(rows, "\n");
        file_.WriteAll(shown.data(), shown.size());
    }
    // Writes the last row, which waits for the row after it.
    void Finish() {
        text_.Finish(out_, "\n");
        Flush();
    }

private:
    void Flush() {
        file_.WriteAll(out_.data(), out_.size());
        out_.clear();
    }

    ShownText text_;
    platform::File& file_;
    std::string out_;
};

// The run's progress: a bar on standard error while the file is read, when that is a terminal.
class DumpProgress final : public ListingProgress {
public:
    explicit DumpProgress(DumpOutput& output)
        :  // The bar never mixes with the rows: not on the terminal that shows them.
          showProgress_(platform::StandardErrorIsTerminal() &&
                        !platform::IsTerminalOfStandardError(output.Stream())) {}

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
    void EraseProgress() noexcept {
        if (drawn_) {
            platform::WriteStandardError("\r\033[K");
            drawn_ = false;
        }
    }

    bool showProgress_;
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
    DumpOutput output(options.output);
    SourceFiles files;
    AcceptSourceFile(options.input, files, tempNames);

    RowList rows;
    // A code page's rows are the viewer's, byte for byte; another set's are shown as the viewer
    // shows them where the terminal reads UTF-8.
    const CharacterSet* set = options.encoding;
    const LeadByteSet leadBytes = set != nullptr && set->IsCodePage()
                                      ? set->LeadBytes()
                                      : LeadBytesOf(platform::SystemAnsiCodePage());
    const CharacterSet* characterSet = set != nullptr && !set->IsCodePage() ? set : nullptr;
    ListingState state{rows, tempNames, files.WorkCopy, CancelRequested, leadBytes, characterSet};
    FileRowSink listingBytes(output.Stream());
    std::optional<ShownRowSink> shown;
    if (characterSet != nullptr && platform::LocaleCharsetIsUtf8()) {
        shown.emplace(*characterSet, output.Stream());
    }
    DumpProgress progress(output);
    try {
        BuildListing(files.ListedName(), state, progress,
                     shown ? static_cast<RowSink&>(*shown) : listingBytes);
        if (shown && !CancelRequested.load()) {
            shown->Finish();
        }
    } catch (const platform::OsError& error) {
        if (platform::IsBrokenPipe(error.code().value())) {
            return kReaderGoneStatus;
        }
        throw;
    }
    // An interrupt that came before this point cancels the output; once they are held, the output
    // is put in place whole, and one that comes after still ends the program by its signal.
    if (platform::HoldInterrupts()) {
        return InterruptedStatus();
    }
    output.Commit();
    platform::ReleaseHeldInterrupts();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: a closed descriptor would be taken by the next file opened.
    const platform::MissingStandardStreams missing = platform::ProvideMissingStandardStreams();
    const Parsed<Options> parsed = ParseOptions(platform::CommandLineArguments(argc, argv));
    if (!parsed) {
        platform::WriteStandardError("tarvil-dump: " + parsed.Reason() + "\n");
        return 2;
    }
    const Options& options = parsed.Value();
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (options.listEncodings) {
        const std::string list = EncodingList();
        std::fwrite(list.data(), 1, list.size(), stdout);
        return 0;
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
    // An error about the input names it already; any other (the output, the temporary folder, a
    // work copy, or no file at all) is put in the context of the listing.
    auto fail = [&options](const std::exception& error, std::string_view file) {
        if (CancelRequested.load()) {
            return InterruptedStatus();  // a write cut short by Ctrl+C: no error to report
        }
        std::string message = error.what();
        if (file != options.input) {
            message = "listing " + platform::QuotedPath(options.input) + " failed: " + message;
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
