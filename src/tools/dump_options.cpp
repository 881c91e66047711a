/*
 * Turns tarvil-dump's command line into a DumpOptions and holds the texts it answers with: the
 * help, the list of encodings and the usage errors. ParseDumpOptions runs getopt_long over a copy
 * of the arguments, reads counts through ParseByteCount, and checks after the loop what depends on
 * several options together. A fault ends the parse with a Refusal worded by UsageError; nothing is
 * printed here. The parse works through getopt's global variables, so two parses must not run at
 * the same time.
 */
#include "tools/dump_options.h"

#include <getopt.h>

#include <cstdio>
#include <limits>

#include "listing/character_set.h"
#include "platform/os_error.h"
#include "text/hex_digits.h"
#include "text/trim_blanks.h"

namespace tarvil {

namespace {

// The parts of the help that differ between the systems.
#ifdef _WIN32
#define TARVIL_DUMP_CODE_PAGE \
    "ANSI code page of the system (932, on a Japanese system, gives Shift-JIS, whose\n"
#define TARVIL_DUMP_OUT_RULES                                                               \
    "                       replaced only when the listing is complete, else left as it\n"  \
    "                       was; a read-only OUT is refused, and a device such as NUL is\n" \
    "                       written as it is. An OUT that is FILE itself is refused.\n"
#define TARVIL_DUMP_TEMP_RULES        \
    "Temporary files go to %TEMP%,\n" \
    "else the current directory.\n"
#else
#define TARVIL_DUMP_CODE_PAGE                                                                \
    "ANSI code page of the locale (LC_ALL, else LC_CTYPE, else LANG; ja_* gives Shift-JIS, " \
    "whose\n"
#define TARVIL_DUMP_OUT_RULES                                                                  \
    "                       replaced only when the listing is complete, else left as it\n"     \
    "                       was; it keeps its permissions, and a symbolic link stays one\n"    \
    "                       (its target is replaced). A hard link, or an OUT in a folder\n"    \
    "                       that may not be written, is emptied and written in place, as >\n"  \
    "                       writes it; a device, a FIFO or /dev/stdout is written as it is.\n" \
    "                       An OUT that is FILE itself is refused.\n"
#define TARVIL_DUMP_TEMP_RULES                     \
    "Temporary files go to $TEMP, else $TMPDIR,\n" \
    "else /tmp.\n"
#endif

// The TARVIL_DUMP_ macros are string literals that the compiler joins to their neighbours, so each
// has to end with its own line break, and the code page one has to fit into the middle of a
// sentence.
constexpr std::string_view kUsage =
    "Usage: tarvil-dump [OPTION]... [FILE]\n"
    "       tarvil-dump --list-encodings\n"
    "\n"
    "Writes the hex listing of FILE, exactly as the Tarvil viewer shows it: one row per 16\n"
    "bytes with the offset, the bytes in hexadecimal and a character column in the\n"
    // clang-format off
    TARVIL_DUMP_CODE_PAGE
    // clang-format on
    "double-byte characters are kept whole). Each row ends in CR LF. With FILE -, or with\n"
    "no FILE while standard input is no terminal, standard input is read, as a stream.\n"
    "\n"
    "  -o, --output=OUT     write the listing to OUT instead of standard output; OUT is\n"
    // clang-format off
    TARVIL_DUMP_OUT_RULES
    // clang-format on
    "  -s, --skip=OFFSET    list from OFFSET on: the rows start there, the offsets shown are\n"
    "                       the file's, and a double-byte character begun before OFFSET\n"
    "                       is paired as in the whole listing\n"
    "  -l, --length=LENGTH  list LENGTH bytes at most\n"
    "                       OFFSET and LENGTH read as Go to Offset reads them (6699, 0x1A2B,\n"
    "                       $1A2B), with K, M or G for KiB, MiB or GiB of it (64K, 0x10M)\n"
    "  -e, --encoding=NAME  read the characters in the set NAME instead: a code page number\n"
    "                       (932) or a name in any case (shift_jis, euc-jp, gbk, gb18030,\n"
    "                       big5, uhc, utf-8, utf-16le, utf-16be, windows-1252, ibm037, ...).\n"
    "                       A character of several bytes covers one cell a byte; one that runs\n"
    "                       past a row's end is shown whole there and the next row shows\n"
    "                       blanks for its other bytes. For a code page the rows are the\n"
    "                       viewer's; for the other sets, where the locale's character set is\n"
    "                       UTF-8, the rows are written as the viewer shows them, in UTF-8 (a\n"
    "                       character followed by a blank for each cell its glyph leaves\n"
    "                       empty), each ending in LF; elsewhere the listing's own bytes. -s\n"
    "                       takes a code page only; such rows are not coloured\n"
    "      --list-encodings list the names -e takes, with their code page numbers\n"
    "  -a, --autoskip       show a run of rows equal to the row before them as one line *\n"
    "                       (the last row is always shown)\n"
    "      --color[=WHEN]   colour the bytes by class (NUL, printable ASCII, white space,\n"
    "                       other ASCII, other bytes): WHEN is auto (the default: only on a\n"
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
    "missing or unreadable file, a device, a file of 2 GiB or more, a full disk, an output\n"
    "that is the input) one line naming the file and the reason goes to standard error and\n"
    "the exit status is 1; a usage error gives 2. " TARVIL_DUMP_TEMP_RULES;

// Short options, in getopt's terms: "-" hands FILE over in its place among the options, ":"
// reports a missing argument apart from an unknown option.
constexpr const char* kShortOptions = "-:o:s:l:e:ahV";
// Values from 256 on lie above the character codes, so they can't be mistaken for a short option's
// letter or for the 1, ':' and '?' that getopt_long returns.
enum LongOnly : int { kColor = 256, kListEncodings };
// With a null flag, getopt_long returns the last field, so a long option lands in the same case as
// its short letter. An optional argument is taken just after "=": in "--color never" the "never"
// is a FILE. The row of zeros ends the table and has to stay last.
constexpr option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"skip", required_argument, nullptr, 's'},
    {"length", required_argument, nullptr, 'l'},
    {"autoskip", no_argument, nullptr, 'a'},
    {"encoding", required_argument, nullptr, 'e'},
    {"list-encodings", no_argument, nullptr, kListEncodings},
    {"color", optional_argument, nullptr, kColor},
    {"colour", optional_argument, nullptr, kColor},
    {"version", no_argument, nullptr, 'V'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The reason comes first and the hint to --help on a line of its own, so a reason needs no line
// break at its end.
Refusal UsageError(const std::string& reason) {
    return Refusal{reason + "\n" + std::string(kTryHelp)};
}

// How an option is named in a message: a long one as it was written, up to its "=", a short one
// by its letter.
std::string OptionAsWritten(const std::vector<char*>& argv, int index, int shortOption) {
    // Index 0 is the program's name, never an option; it and an index outside argv fall through to
    // the short form.
    const char* arg = index > 0 && index < static_cast<int>(argv.size())
                          ? argv[static_cast<std::size_t>(index)]
                          : nullptr;
    if (arg != nullptr && std::string_view(arg).starts_with("--")) {
        const std::string_view written(arg);
        // Without a "=", find gives npos and substr keeps the whole argument; "--skip=12" is named
        // as "--skip".
        return platform::QuotedPath(written.substr(0, written.find('=')));
    }
    return platform::QuotedPath(std::string("-") + static_cast<char>(shortOption));
}

// An encoding's name as the user gave it, quoted for a message.
std::string QuotedName(const std::string& name) {
    const std::string quoted = platform::QuotedPath(name);
    // QuotedPath may hand a plain name back unchanged; the quotes are then added here, so that the
    // name stands apart from the message's own words.
    return quoted == name ? "'" + name + "'" : quoted;
}

}  // namespace

std::string_view DumpUsage() noexcept {
    return kUsage;
}

std::string EncodingList() {
    std::string list;
    for (const CharacterSet* set : character_sets::All()) {
        // There is room for 127 characters. snprintf cuts a longer line, its line break included,
        // so a set with a long display name would need a larger array.
        char line[128];
        // The names are copied into strings because %s reads up to a NUL, which a string_view does
        // not promise.
        std::snprintf(line, sizeof line, "%-13s %5d  %s\n", std::string(set->Name()).c_str(),
                      set->CodePage(), std::string(set->DisplayName()).c_str());
        list += line;
    }
    return list;
}

// Peels the text from outside in: blanks, the unit at the end, a sign, the hexadecimal prefix,
// then digits to the end. "0x10M" leaves the unit 1048576 and the digits "10", read as 16, which
// gives 16777216.
Parsed<std::uint64_t> ParseByteCount(std::string_view text) {
    text = TrimBlanks(text);
    std::uint64_t unit = 1;
    if (!text.empty()) {
        // K, M and G are no hexadecimal digits, so a last letter can be taken as the unit before
        // the base is known. The blanks are not trimmed again after it: "64 K" leaves "64 " and is
        // refused, while "64K" is 65536.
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
    // One plus sign is dropped and means nothing; a second one fails later as a character that is
    // no digit.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Tested apart from the digits so that "-5" is told why it is refused, not merely that it is
    // no number.
    if (!text.empty() && text.front() == '-') {
        return Refusal{"counts start at 0"};
    }
    bool hex = false;
    // The two-character prefix is tried first, since "0x" would otherwise be read as a decimal 0
    // followed by a bad digit.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    } else if (!text.empty() &&
               (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    }
    // Reached by an empty text, and by a unit, sign or prefix alone, such as "K", "+" or "0x".
    if (text.empty()) {
        return Refusal{"no number"};
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    const std::uint64_t base = hex ? 16 : 10;
    for (char c : text) {
        const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) {
            return Refusal{"no number"};
        }
        // Tests before multiplying, as unsigned arithmetic would wrap round unnoticed. With
        // 1844674407370955161 read so far in decimal, a digit 5 just fits and gives the largest
        // value, while a 6 is refused.
        if (value > (kMax - static_cast<std::uint64_t>(digit)) / base) {
            return Refusal{"past 64 bits"};
        }
        value = value * base + static_cast<std::uint64_t>(digit);
    }
    // The unit can overflow a number that fitted by itself: 17179869183G is accepted, 17179869184G
    // would be 2^64 and is refused.
    if (value > kMax / unit) {
        return Refusal{"past 64 bits"};
    }
    return value * unit;
}

// Options are handled in the order written, so a later -o, -s, -l, -e or --color replaces an
// earlier one, and what follows -h is not looked at: "-h --bogus" shows the help, "--bogus -h" is
// refused.
Parsed<DumpOptions> ParseDumpOptions(const std::vector<std::string>& args, bool inputIsTerminal) {
    // getopt_long takes the C form of the arguments, and keeps its place in globals: they are
    // set for a fresh start (0 makes GNU's getopt start over entirely).
    std::vector<std::string> copies = args;
    // The pointers lead into the strings of `copies`, which must stay unchanged in number and
    // length until the parse ends. The result keeps strings of its own and does not depend on
    // them.
    std::vector<char*> argv;
    static char name[] = "tarvil-dump";
    argv.push_back(name);
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    // The C form ends with a null pointer, which argc does not count.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    optind = 0;
    // Keeps getopt from writing its own messages to standard error; the cases below word them.
    opterr = 0;

    DumpOptions options;
    std::vector<std::string> files;
    // Reads optarg, which the next getopt_long call overwrites, so it has to be called in the case
    // of the option it serves. `option` is the short form in the message, also when the long one
    // was written.
    auto count = [&](const char* option, const char* what) -> Parsed<std::uint64_t> {
        Parsed<std::uint64_t> value = ParseByteCount(optarg);
        if (!value) {
            return UsageError(std::string(option) + " takes " + what + " (6699, 0x1A2B or $1A2B, " +
                              "with K, M or G for KiB, MiB or GiB), not " +
                              platform::QuotedPath(optarg) + ": " + value.Reason());
        }
        return value;
    };
    for (;;) {
        // Remembered because getopt_long moves optind on only when it has finished an argument;
        // the default case needs to know where it stood.
        const int before = optind;
        const int c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (c == -1) {
            break;
        }
        switch (c) {
            // getopt_long returns 1 for a plain argument because the short options begin with "-".
            // FILEs are gathered and counted after the loop.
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
                    // Find's null means an unknown name here, and has to be refused: left in the
                    // options, it would mean the locale's code page.
                    return UsageError("unknown encoding " + QuotedName(optarg) +
                                      "\nRun 'tarvil-dump --list-encodings' for the names it "
                                      "takes.");
                }
                break;
            }
            case 'o':
                options.output = optarg;
                break;
            case 's': {
                const Parsed<std::uint64_t> skip = count("-s", "an offset");
                if (!skip) {
                    // The reason is already a full usage message; it is wrapped anew merely
                    // because a refused count and refused options are different types.
                    return Refusal{skip.Reason()};
                }
                options.skip = skip.Value();
                break;
            }
            case 'l': {
                const Parsed<std::uint64_t> length = count("-l", "a length");
                if (!length) {
                    return Refusal{length.Reason()};
                }
                options.length = length.Value();
                break;
            }
            case 'a':
                options.autoskip = true;
                break;
            case kColor: {
                // optarg is null when --color stands without "=", which counts as "always".
                const std::string_view when = optarg != nullptr ? optarg : "always";
                if (when == "auto") {
                    options.color = ColorWhen::Auto;
                } else if (when == "always") {
                    options.color = ColorWhen::Always;
                } else if (when == "never") {
                    options.color = ColorWhen::Never;
                } else {
                    return UsageError("--color takes auto, always or never, not " +
                                      platform::QuotedPath(when));
                }
                break;
            }
            // An argument can be missing only at the end of the command line, so the option is in
            // the argument before optind. For "-ao" that is no long option, and the message names
            // "-o" from optopt.
            case ':': {
                const char* what =
                    optopt == 'o'   ? "a file name"
                    : optopt == 's' ? "an offset"
                    : optopt == 'l' ? "a length"
                    : optopt == 'e' ? "an encoding name (tarvil-dump --list-encodings lists them)"
                                    : "an argument";
                return UsageError(OptionAsWritten(argv, optind - 1, optopt) + " needs " + what);
            }
            default: {
                // An unknown option, or a long one given an argument it does not take (getopt
                // then names it by its short letter). The long option just read is the argument
                // before optind; a short one may stand inside a cluster ("-ax").
                const int at = optind > before ? optind - 1 : before;
                // In "-xa" the unknown x leaves optind where it was, so `before` is the place; in
                // "-ax" the x ends the argument and optind - 1 is.
                const char* arg =
                    at < argc ? argv[static_cast<std::size_t>(at)] : static_cast<char*>(nullptr);
                const bool isLong = arg != nullptr && std::string_view(arg).starts_with("--");
                const std::string written = OptionAsWritten(argv, at, optopt);
                // optopt is 0 for a long option getopt doesn't know, and the option's own value
                // when it was given an argument it doesn't take: "--help=x" takes no argument,
                // "--bogus=x" is unknown.
                if (isLong && optopt != 0 &&
                    std::string_view(arg).find('=') != std::string_view::npos) {
                    return UsageError(written + " takes no argument");
                }
                return UsageError("unknown option " + written);
            }
        }
    }
    // What is left after "--" is taken as FILEs, even when it begins with "-".
    for (int i = optind; i < argc; ++i) {
        files.emplace_back(argv[static_cast<std::size_t>(i)]);
    }
    if (files.size() > 1) {
        return UsageError("only one FILE can be listed");
    }
    // The pair state at OFFSET is known for a code page's pairs; another set's characters of up
    // to four bytes are not looked back for yet.
    if (options.skip > 0 && options.encoding != nullptr && !options.encoding->IsCodePage()) {
        // Checked after the loop because -s and -e may come in either order. An offset of 0 passes
        // with any set, since no character can have begun before it.
        return UsageError("-s takes a code page's listing; " +
                          std::string(options.encoding->Name()) + " is no code page");
    }
    if (files.empty() || files[0] == "-") {
        // Only a missing FILE is refused at a terminal; an explicit "-" reads from it.
        if (files.empty() && inputIsTerminal) {
            return UsageError("no FILE given");
        }
        options.fromStandardInput = true;
    } else {
        options.input = files[0];
    }
    return options;
}

}  // namespace tarvil
