#include "tools/dump_options.h"

#include <getopt.h>

#include <cstdio>
#include <limits>

#include "listing/character_set.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "text/fill_in.h"
#include "text/hex_digits.h"
#include "text/trim_blanks.h"

namespace tarvil {

namespace {

// The help, in pieces that begin and end where a sentence does, so that each is translated
// whole; the pieces that differ between the systems stand for each apart. The Windows build
// speaks English (it ships no catalogue), so its pieces are not marked for translation.
constexpr const char* kUsageLines = platform::MessageId(
    "Usage: tarvil-dump [OPTION]... [FILE]\n"
    "       tarvil-dump --list-encodings\n"
    "\n");
#ifdef _WIN32
constexpr const char* kUsageSummary =
    "Writes the hex listing of FILE, exactly as the Tarvil viewer shows it: one row per 16\n"
    "bytes with the offset, the bytes in hexadecimal and a character column in the\n"
    "ANSI code page of the system (932, on a Japanese system, gives Shift-JIS, whose\n"
    "double-byte characters are kept whole). Each row ends in CR LF.\n"
    "With FILE -, or with no FILE while standard input is no terminal, standard input is\n"
    "read, as a stream. Files and streams of any size are listed: an offset is eight\n"
    "hexadecimal digits, or as many as the file's last offset needs, alike in every row (a\n"
    "stream's rows take more digits once past 4 GiB).\n"
    "\n";
constexpr const char* kUsageOutput =
    "  -o, --output=OUT     write the listing to OUT instead of standard output; OUT is\n"
    "                       replaced only when the listing is complete, else left as it\n"
    "                       was; a read-only OUT is refused, and a device such as NUL is\n"
    "                       written as it is. An OUT that is FILE itself is refused.\n";
constexpr const char* kUsageAnsi =
    "      --ansi           the listing's own bytes (the default here): the code page's bytes,\n"
    "                       each row ending in CR LF\n";
constexpr const char* kUsageTemporaryFiles =
    "Temporary files go to %TEMP%,\n"
    "else the current directory.\n";
#else
constexpr const char* kUsageSummary = platform::MessageId(
    "Writes the hex listing of FILE, exactly as the Tarvil viewer shows it: one row per 16\n"
    "bytes with the offset, the bytes in hexadecimal and a character column in the\n"
    "ANSI code page of the locale (LC_ALL, else LC_CTYPE, else LANG; ja_* gives Shift-JIS, whose\n"
    "double-byte characters are kept whole). Where the locale's character set is UTF-8, the\n"
    "rows are written as the viewer shows them, in UTF-8, each ending in LF, a wide\n"
    "character over its two cells, so that a terminal shows the columns aligned; in another\n"
    "locale (C, POSIX) the listing's own bytes, each row ending in CR LF.\n"
    "With FILE -, or with no FILE while standard input is no terminal, standard input is\n"
    "read, as a stream. Files and streams of any size are listed: an offset is eight\n"
    "hexadecimal digits, or as many as the file's last offset needs, alike in every row (a\n"
    "stream's rows take more digits once past 4 GiB).\n"
    "\n");
constexpr const char* kUsageOutput = platform::MessageId(
    "  -o, --output=OUT     write the listing to OUT instead of standard output; OUT is\n"
    "                       replaced only when the listing is complete, else left as it\n"
    "                       was; it keeps its permissions, and a symbolic link stays one\n"
    "                       (its target is replaced). A hard link, or an OUT in a folder\n"
    "                       that may not be written, is emptied and written in place, as >\n"
    "                       writes it; a device, a FIFO or /dev/stdout is written as it is.\n"
    "                       An OUT that is FILE itself is refused.\n");
constexpr const char* kUsageAnsi = platform::MessageId(
    "      --ansi           write the listing's own bytes whatever the locale: the code page's\n"
    "                       bytes, each row ending in CR LF, as the viewer's transfer file\n"
    "                       holds them\n");
constexpr const char* kUsageTemporaryFiles = platform::MessageId(
    "Temporary files go to $TEMP, else $TMPDIR,\n"
    "else /tmp.\n");
#endif
// The options from -s to --list-encodings.
constexpr const char* kUsageRange = platform::MessageId(
    "  -s, --skip=OFFSET    list from OFFSET on: the rows start there, the offsets shown are\n"
    "                       the file's, and a character begun before OFFSET is read as in\n"
    "                       the whole listing (its bytes at OFFSET are blanks)\n"
    "  -l, --length=LENGTH  list LENGTH bytes at most\n"
    "                       OFFSET and LENGTH read as Go to Offset reads them (6699, 0x1A2B,\n"
    "                       $1A2B), with K, M or G for KiB, MiB or GiB of it (64K, 0x10M)\n"
    "  -e, --encoding=NAME  read the characters in the set NAME instead: a code page number\n"
    "                       (932) or a name in any case (shift_jis, euc-jp, gbk, gb18030,\n"
    "                       big5, uhc, utf-8, utf-16le, utf-16be, windows-1252, ibm037, ...).\n"
    "                       A character of several bytes covers one cell a byte; one that runs\n"
    "                       past a row's end is shown whole there and the next row shows\n"
    "                       blanks for its other bytes\n"
    "      --list-encodings list the names -e takes, with their code page numbers\n");
// Every option after --ansi, and what the program does.
constexpr const char* kUsageOptions = platform::MessageId(
    "  -a, --autoskip       show a run of rows equal to the row before them as one line *\n"
    "                       (the last row is always shown)\n"
    "      --color[=WHEN]   colour the bytes by class (NUL, printable ASCII, white space,\n"
    "                       other ASCII, other bytes; a character of several bytes in the\n"
    "                       colour of its class): WHEN is auto (the default: only on a\n"
    "                       terminal, and not when NO_COLOR is set), always (also --color\n"
    "                       alone) or never\n"
    "  -V, --version        show the version\n"
    "  -h, --help           show this text\n"
    "\n"
    "Rows go to the output as they are made, so a pipe gets the first ones at once. A\n"
    "progress bar is shown on standard error when that is a terminal that does not also show\n"
    "the rows. Ctrl+C stops the listing: temporary files are removed, nothing is written to\n"
    "an OUT that is replaced (rows already on standard output stay there), and the exit\n"
    "status is 130 (128 + the signal's number for SIGTERM, SIGHUP, SIGQUIT and the other\n"
    "signals that would end it); a reader that goes away ends it quietly. On an error (a\n"
    "missing or unreadable file, a device, a full disk, an output that is the input) one\n"
    "line naming the file and the reason goes to standard error and the exit status is 1; a\n"
    "usage error gives 2. ");

// Short options, in getopt's terms: "-" hands FILE over in its place among the options, ":"
// reports a missing argument apart from an unknown option.
constexpr const char* kShortOptions = "-:o:s:l:e:ahV";
enum LongOnly : int { kColor = 256, kListEncodings, kAnsi };
constexpr option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"skip", required_argument, nullptr, 's'},
    {"length", required_argument, nullptr, 'l'},
    {"autoskip", no_argument, nullptr, 'a'},
    {"ansi", no_argument, nullptr, kAnsi},
    {"encoding", required_argument, nullptr, 'e'},
    {"list-encodings", no_argument, nullptr, kListEncodings},
    {"color", optional_argument, nullptr, kColor},
    {"colour", optional_argument, nullptr, kColor},
    {"version", no_argument, nullptr, 'V'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

Refusal UsageError(const std::string& reason) {
    return Refusal{reason + "\n" + platform::Translate(kTryHelp)};
}

// How an option is named in a message: a long one as it was written, up to its "=", a short one
// by its letter.
std::string OptionAsWritten(const std::vector<char*>& argv, int index, int shortOption) {
    const char* arg = index > 0 && index < static_cast<int>(argv.size())
                          ? argv[static_cast<std::size_t>(index)]
                          : nullptr;
    if (arg != nullptr && std::string_view(arg).starts_with("--")) {
        const std::string_view written(arg);
        return platform::QuotedPath(written.substr(0, written.find('=')));
    }
    return platform::QuotedPath(std::string("-") + static_cast<char>(shortOption));
}

// An encoding's name as the user gave it, quoted for a message.
std::string QuotedName(const std::string& name) {
    const std::string quoted = platform::QuotedPath(name);
    return quoted == name ? "'" + name + "'" : quoted;
}

}  // namespace

std::string DumpUsage() {
    return platform::Translate(kUsageLines) + platform::Translate(kUsageSummary) +
           platform::Translate(kUsageOutput) + platform::Translate(kUsageRange) +
           platform::Translate(kUsageAnsi) + platform::Translate(kUsageOptions) +
           platform::Translate(kUsageTemporaryFiles);
}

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

Parsed<std::uint64_t> ParseByteCount(std::string_view text) {
    text = TrimBlanks(text);
    std::uint64_t unit = 1;
    if (!text.empty()) {
        switch (text.back()) {
            case 'K':
            case 'k':
                unit = std::uint64_t{1} << 10;
                break;
            case 'M':
            case 'm':
                unit = std::uint64_t{1} << 20;
                break;
            case 'G':
            case 'g':
                unit = std::uint64_t{1} << 30;
                break;
            default:
                break;
        }
        if (unit != 1) {
            text.remove_suffix(1);
        }
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '-') {
        return Refusal{platform::Translate("counts start at 0")};
    }
    bool hex = false;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    } else if (!text.empty() &&
               (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return Refusal{platform::Translate("no number")};
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    const std::uint64_t base = hex ? 16 : 10;
    for (char c : text) {
        const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) {
            return Refusal{platform::Translate("no number")};
        }
        if (value > (kMax - static_cast<std::uint64_t>(digit)) / base) {
            return Refusal{platform::Translate("past 64 bits")};
        }
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    if (value > kMax / unit) {
        return Refusal{platform::Translate("past 64 bits")};
    }
    return value * unit;
}

Parsed<DumpOptions> ParseDumpOptions(const std::vector<std::string>& args, bool inputIsTerminal) {
    // getopt_long takes the C form of the arguments, and keeps its place in globals: they are
    // set for a fresh start (0 makes GNU's getopt start over entirely).
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    static char name[] = "tarvil-dump";
    argv.push_back(name);
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    optind = 0;
    opterr = 0;

    DumpOptions options;
    std::vector<std::string> files;
    // `refusal`: the message of a count refused, %1 the argument, %2 the reason.
    auto count = [&](const char* refusal) -> Parsed<std::uint64_t> {
        Parsed<std::uint64_t> value = ParseByteCount(optarg);
        if (!value) {
            return UsageError(FillIn(platform::Translate(refusal),
                                     {platform::QuotedPath(optarg), value.Reason()}));
        }
        return value;
    };
    for (;;) {
        const int before = optind;
        const int c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (c == -1) {
            break;
        }
        switch (c) {
            case 1:  // a FILE among the options
                files.emplace_back(optarg);
                break;
            case 'h':
                options.help = true;
                return options;
            case 'V':
                options.version = true;
                return options;
            case kListEncodings:
                options.listEncodings = true;
                return options;
            case 'e': {
                options.encoding = character_sets::Find(optarg);
                if (options.encoding == nullptr) {
                    return UsageError(
                        FillIn(platform::Translate("unknown encoding %1\nRun 'tarvil-dump "
                                                   "--list-encodings' for the names it takes."),
                               {QuotedName(optarg)}));
                }
                break;
            }
            case 'o':
                options.output = optarg;
                break;
            case 's': {
                const Parsed<std::uint64_t> skip = count(
                    platform::MessageId("-s takes an offset (6699, 0x1A2B or $1A2B, with K, M or "
                                        "G for KiB, MiB or GiB), not %1: %2"));
                if (!skip) {
                    return Refusal{skip.Reason()};
                }
                options.skip = skip.Value();
                break;
            }
            case 'l': {
                const Parsed<std::uint64_t> length = count(
                    platform::MessageId("-l takes a length (6699, 0x1A2B or $1A2B, with K, M or G "
                                        "for KiB, MiB or GiB), not %1: %2"));
                if (!length) {
                    return Refusal{length.Reason()};
                }
                options.length = length.Value();
                break;
            }
            case 'a':
                options.autoskip = true;
                break;
            case kAnsi:
                options.ansi = true;
                break;
            case kColor: {
                const std::string_view when = optarg != nullptr ? optarg : "always";
                if (when == "auto") {
                    options.color = ColorWhen::Auto;
                } else if (when == "always") {
                    options.color = ColorWhen::Always;
                } else if (when == "never") {
                    options.color = ColorWhen::Never;
                } else {
                    return UsageError(
                        FillIn(platform::Translate("--color takes auto, always or never, not %1"),
                               {platform::QuotedPath(when)}));
                }
                break;
            }
            case ':': {
                const char* message =
                    optopt == 'o'   ? platform::MessageId("%1 needs a file name")
                    : optopt == 's' ? platform::MessageId("%1 needs an offset")
                    : optopt == 'l' ? platform::MessageId("%1 needs a length")
                    : optopt == 'e'
                        ? platform::MessageId(
                              "%1 needs an encoding name (tarvil-dump --list-encodings lists them)")
                        : platform::MessageId("%1 needs an argument");
                return UsageError(FillIn(platform::Translate(message),
                                         {OptionAsWritten(argv, optind - 1, optopt)}));
            }
            default: {
                // An unknown option, or a long one given an argument it does not take (getopt
                // then names it by its short letter). The long option just read is the argument
                // before optind; a short one may stand inside a cluster ("-ax").
                const int at = optind > before ? optind - 1 : before;
                const char* arg =
                    at < argc ? argv[static_cast<std::size_t>(at)] : static_cast<char*>(nullptr);
                const bool isLong = arg != nullptr && std::string_view(arg).starts_with("--");
                const std::string written = OptionAsWritten(argv, at, optopt);
                if (isLong && optopt != 0 &&
                    std::string_view(arg).find('=') != std::string_view::npos) {
                    return UsageError(
                        FillIn(platform::Translate("%1 takes no argument"), {written}));
                }
                return UsageError(FillIn(platform::Translate("unknown option %1"), {written}));
            }
        }
    }
    for (int i = optind; i < argc; ++i) {
        files.emplace_back(argv[static_cast<std::size_t>(i)]);
    }
    if (files.size() > 1) {
        return UsageError(platform::Translate("only one FILE can be listed"));
    }
    if (files.empty() || files[0] == "-") {
        if (files.empty() && inputIsTerminal) {
            return UsageError(platform::Translate("no FILE given"));
        }
        options.fromStandardInput = true;
    } else {
        options.input = files[0];
    }
    return options;
}

}  // namespace tarvil
