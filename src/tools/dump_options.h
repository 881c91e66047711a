#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/parsed.h"

namespace tarvil {

class CharacterSet;

// When the listing is coloured (--color): auto colours it only on a terminal, and only when
// NO_COLOR is unset or empty.
enum class ColorWhen { Auto, Always, Never };

// What tarvil-dump is asked to do.
struct DumpOptions {
    bool help = false;           // -h or --help: the usage is shown, and nothing else is done
    bool version = false;        // -V or --version: the version is shown, and nothing else is done
    bool listEncodings = false;  // --list-encodings: the names are listed, and nothing else
    std::string input;           // the FILE named; empty with fromStandardInput
    bool fromStandardInput = false;       // "-", or no FILE while standard input is no terminal
    std::string output;                   // -o OUT; empty: standard output
    std::uint64_t skip = 0;               // -s OFFSET
    std::optional<std::uint64_t> length;  // -l LENGTH
    bool autoskip = false;                // -a
    ColorWhen color = ColorWhen::Auto;
    const CharacterSet* encoding = nullptr;  // -e NAME; null: the locale's code page
};

// Reads the command line (the program's name not included) as getopt_long reads it: long and
// short forms, "--output=OUT", "-oOUT", "-ao OUT", "--" before a FILE that begins with "-",
// options before or after FILE. The first of -h and -V, or the first fault, decides; a fault
// is refused with its reason and "Try 'tarvil-dump --help' for more information." (status 2).
// With no FILE, standard input is listed when `inputIsTerminal` is false.
[[nodiscard]] Parsed<DumpOptions> ParseDumpOptions(const std::vector<std::string>& args,
                                                   bool inputIsTerminal);

// A count of bytes as -s and -l take it: read as Go to Offset reads an offset ("6699",
// "0x1A2B", "$1A2B", "x1A2B", blanks at either end trimmed), in 64 bits, optionally followed by
// K, M or G (either case) for 1024, 1024^2 or 1024^3 of it. Refused: anything else, a negative
// number, and a count past 64 bits.
[[nodiscard]] Parsed<std::uint64_t> ParseByteCount(std::string_view text);

// The help text of --help.
[[nodiscard]] std::string_view DumpUsage() noexcept;
// The lines of --list-encodings: each set's name, its code page number and what it is.
[[nodiscard]] std::string EncodingList();

inline constexpr std::string_view kTryHelp = "Try 'tarvil-dump --help' for more information.";

}  // namespace tarvil
