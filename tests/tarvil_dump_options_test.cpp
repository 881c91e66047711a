// tarvil-dump's options as xxd's and hexyl's users reach for them: the forms getopt_long reads,
// usage errors, -s and -l against the whole listing, standard input, -a and --color.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tarvil_dump_runner.h"
#include "test_support.h"

namespace tarvil {
namespace {

using namespace dump_test;

constexpr std::string_view kTryHelp = "Try 'tarvil-dump --help' for more information.\n";

TEST_F(TarvilDump, UsageErrorsSayWhatIsWrongAndWhereToLook) {
    Terminal terminal;  // standard input a terminal: no FILE is a usage error, not a listing
    ASSERT_GE(terminal.Slave(), 0);
    struct Case {
        std::vector<std::string> args;
        std::string first;  // the line before kTryHelp
    };
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"a", "b"}, "only one FILE can be listed"},
        {{"a", "-", "b"}, "only one FILE can be listed"},
        {{"a", "-o"}, "-o needs a file name"},
        {{"a", "--output"}, "--output needs a file name"},
        {{"a", "-s"}, "-s needs an offset"},
        {{"a", "--length"}, "--length needs a length"},
        {{"-x", "--help"}, "unknown option -x"},
        {{"-ax", "a"}, "unknown option -x"},
        {{"--frobnicate", "a"}, "unknown option --frobnicate"},
        {{"--frob=1", "a"}, "unknown option --frob"},
        {{"--autoskip=yes", "a"}, "--autoskip takes no argument"},
        {{"--color=sometimes", "a"}, "--color takes auto, always or never, not sometimes"},
        {{"--color=", "a"}, "--color takes auto, always or never, not "},
        {{"-s", "abc", "a"},
         "-s takes an offset (6699, 0x1A2B or $1A2B, with K, M or G for KiB, MiB or GiB), not "
         "abc: no number"},
        {{"-s", "-16", "a"},
         "-s takes an offset (6699, 0x1A2B or $1A2B, with K, M or G for KiB, MiB or GiB), not "
         "-16: counts start at 0"},
        {{"-l", "0x1G2", "a"},
         "-l takes a length (6699, 0x1A2B or $1A2B, with K, M or G for KiB, MiB or GiB), not "
         "0x1G2: no number"},
        {{"--length=99999999999999999999", "a"},
         "-l takes a length (6699, 0x1A2B or $1A2B, with K, M or G for KiB, MiB or GiB), not "
         "99999999999999999999: past 64 bits"},
        {{"-l", "16G", "-s", "0xFFFFFFFFFFFFFFFFK", "a"},
         "-s takes an offset (6699, 0x1A2B or $1A2B, with K, M or G for KiB, MiB or GiB), not "
         "0xFFFFFFFFFFFFFFFFK: past 64 bits"},
        {{"-e", "utf-8", "-s", "16", "a"}, "-s takes a code page's listing; utf-8 is no code page"},
        {{"--encoding=nope", "a"},
         "unknown encoding 'nope'\nRun 'tarvil-dump --list-encodings' for the names it takes."},
        // One line whatever the argument holds.
        {{"-\nx"}, "unknown option $'-\\n'"},
        {{"--\x1B[2J"}, "unknown option $'--\\033[2J'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result r = Run(c.args, Launch().Input(terminal.Slave()));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tarvil-dump: " + c.first + "\n" + std::string(kTryHelp));
    }
}

TEST_F(TarvilDump, HelpAndVersionComeFirstAndAreAllThatIsDone) {
    const std::string version = "tarvil-dump " TARVIL_VERSION "\n";
    struct Case {
        std::vector<std::string> args;
        bool help;  // else the version
    };
    const Case cases[] = {
        {{"--help"}, true},
        {{"-h"}, true},
        {{"--he"}, true},  // a long option may be shortened while it stays unique
        {{"missing", "-h", "-x"}, true},
        {{"-ah"}, true},
        {{"-V"}, false},
        {{"--version"}, false},
        {{"-V", "--help"}, false},
        {{"--version", "missing", "-o", "/nonexistent/out"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        if (c.help) {
            EXPECT_EQ(r.out.rfind("Usage: tarvil-dump [OPTION]... [FILE]\n", 0), 0u) << r.out;
            for (const char* option :
                 {"-o, --output=OUT", "-s, --skip=OFFSET", "-l, --length=LENGTH", "-a, --autoskip",
                  "--color[=WHEN]", "-V, --version", "-h, --help", "Ctrl+C", "NO_COLOR"}) {
                EXPECT_NE(r.out.find(option), std::string::npos) << option;
            }
        } else {
            EXPECT_EQ(r.out, version);
        }
    }
    EXPECT_EQ(std::string(TARVIL_VERSION).find_first_not_of("0123456789."), std::string::npos);
}

TEST_F(TarvilDump, EveryFormOfAnOptionListsAlike) {
    std::string content;
    for (int i = 0; i < 100; ++i) {
        content += static_cast<char>(i * 7);  // no two rows alike, so -a changes nothing
    }
    const std::string input = files.Write("data.bin", content);
    (void)files.Write("-h", content);  // a FILE that begins with "-"
    const std::string out = work.WithSeparator() + "out.txt";
    const std::string expected = Run({input}).out;
    ASSERT_EQ(expected.size(), 6u * 79u + 67u);  // six full rows and a tail row of four bytes
    struct Case {
        std::vector<std::string> args;
        const char* cwd = nullptr;
    };
    const std::vector<Case> cases = {
        {{input, "-o", out}},
        {{"-o", out, input}},
        {{"-o" + out, input}},
        {{"--output=" + out, input}},
        {{"--output", out, input}},
        {{"--out=" + out, input}},
        {{"-o", out, "--", input}},
        {{"-ao", out, input}},
        {{"-s0", "-o", out, input}},
        {{"-e1252", "-o", out, input}},  // the C locale's code page, named
        {{"--enc=cp1252", "-o", out, input}},
        {{"--skip=0", "--length=1G", "-o", out, input}},
        {{"-o", out, "--", "-h"}, "files"},
        {{"-o", out, "-"}, "stdin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::filesystem::remove(out);
        Launch launch;
        int in = -1;
        if (c.cwd != nullptr && std::string(c.cwd) == "files") {
            launch.In(files.Path().string());
        }
        if (c.cwd != nullptr && std::string(c.cwd) == "stdin") {
            in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
            launch.Input(in);
        }
        const Result r = Run(c.args, launch);
        if (in >= 0) {
            ::close(in);
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::ReadFile(out), expected);
    }
}

// The listing that tarvil-dump writes for `bytes[start, end)` in Shift-JIS, made from the rules
// alone, for bytes among 'A', ' ' and the lead byte 0x82: rows of 16 from `start`, a pair written
// whole at its lead's place (at the end of a full row that ends in its lead, the next row then
// starting with a blank), a lead without its trail written alone. `trail`: the byte at `start`
// is the trail of a pair begun before it.
std::string ModelListing(const std::string& bytes, std::size_t start, std::size_t end, bool trail) {
    const auto shown = [](char c) { return c; };  // 'A', ' ' and 0x82 stand for themselves
    std::string listing;
    char hex[32];
    for (std::size_t row = start; row < end; row += 16) {
        const std::size_t count = std::min<std::size_t>(16, end - row);
        std::snprintf(hex, sizeof hex, " %08zX ", row);
        std::string line = hex;
        for (std::size_t c = 0; c < 16; ++c) {
            line += c == 8 ? " " : "";
            if (c < count) {
                std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(bytes[row + c]));
                line += hex;
            } else {
                line += "   ";
            }
        }
        line += "  ";
        for (std::size_t c = 0; c < count; ++c) {
            const char b = bytes[row + c];
            if (trail) {
                trail = false;
                line += ' ';  // the trail of a pair written in the row before
            } else if (b == '\x82' && row + c + 1 < end) {
                line += b;
                line += shown(bytes[row + c + 1]);
                if (c + 1 == count) {
                    trail = true;  // its trail opens the next row
                } else {
                    ++c;
                }
            } else {
                line += shown(b);
            }
        }
        listing += line + "\r\n";
    }
    return listing;
}

// Whether the byte at `offset` is a trail, worked out from the start.
bool ModelTrailAt(const std::string& bytes, std::size_t offset) {
    bool trail = false;
    for (std::size_t i = 0; i < offset; ++i) {
        trail = !trail && bytes[i] == '\x82';
    }
    return trail;
}

TEST_F(TarvilDump, SkipAndLengthListWhatTheWholeListingShowsThere) {
    // Runs of lead bytes of every length, so that the pair state at an offset depends on bytes
    // far before it; 5000 bytes, over a block boundary.
    std::string bytes;
    std::uint32_t state = 4321;
    while (bytes.size() < 5000) {
        state = state * 1103515245 + 12345;
        const std::size_t run = (state >> 16) % 40;
        bytes += std::string(run, '\x82');
        bytes += (state >> 8) % 2 != 0 ? 'A' : ' ';
    }
    bytes.resize(5000);
    bytes.replace(4096 - 10, 200, std::string(200, '\x82'));  // a long run over a block's end
    const std::string input = files.Write("sjis.bin", bytes);
    const Launch japanese = Launch().Env({"LC_ALL=ja_JP.UTF-8"});
    const std::string whole = Run({input}, japanese).out;
    ASSERT_EQ(whole, ModelListing(bytes, 0, bytes.size(), false));

    // An offset that is a multiple of 16: exactly the whole listing's rows from there.
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t end = whole.find("\r\n", at) + 2;
        rows.push_back(whole.substr(at, end - at));
        at = end;
    }
    ASSERT_EQ(rows.size(), (bytes.size() + 15) / 16);
    for (std::size_t skip = 0; skip <= bytes.size(); skip += std::size_t{16} * 7) {
        SCOPED_TRACE(skip);
        std::string expected;
        for (std::size_t r = skip / 16; r < rows.size(); ++r) {
            expected += rows[r];
        }
        const Result r = Run({"-s", std::to_string(skip), input}, japanese);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == expected) << "-s " << skip;
    }

    // Any offset and length, as the rules have it.
    struct Case {
        std::string skip;
        std::string length;  // empty: to the end
        std::size_t start, end;
    };
    std::vector<Case> cases = {
        {"0x11", "", 0x11, bytes.size()},
        {"$FF1", "0x20", 0xFF1, 0xFF1 + 0x20},
        {"x1000", "1", 0x1000, 0x1001},
        {"4093", "7", 4093, 4100},
        {"4K", "", 4096, bytes.size()},
        {" 1k ", " 0x10 ", 1024, 1040},
        {"17", "0", 17, 17},
        {"4999", "", 4999, 5000},
        {"5000", "", 5000, 5000},      // at the end: nothing
        {"1M", "", 5000, 5000},        // past the end: nothing
        {"0", "1G", 0, bytes.size()},  // a length past the end: to the end
    };
    for (std::size_t skip = 1; skip < 200; skip += 13) {
        cases.push_back(
            {std::to_string(skip), std::to_string(skip * 3 % 61), skip, skip + skip * 3 % 61});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("-s " + c.skip + " -l " + c.length);
        std::vector<std::string> args = {"-s", c.skip};
        if (!c.length.empty()) {
            args.insert(args.end(), {"-l", c.length});
        }
        args.push_back(input);
        const std::string expected =
            ModelListing(bytes, c.start, c.end, ModelTrailAt(bytes, c.start));
        Result r = Run(args, japanese);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
        // Standard input, read as a stream, lists alike.
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<std::string> fromInput = args;
        fromInput.back() = "-";
        r = Run(fromInput, Launch(japanese).Input(in));
        ::close(in);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(TarvilDump, StandardInputIsListedAsAStream) {
    // Through a pipe that a writer fills slowly: the rows come as the bytes do, with no work
    // copy, and the progress shows what has been read, without a total.
    std::string bytes;
    for (int i = 0; i < (3 << 20); ++i) {
        bytes += static_cast<char>(i * 7 + i / 4096);
    }
    const std::string input = files.Write("data.bin", bytes);
    const std::string expected = Run({input}).out;
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "FILE -" : "no FILE");
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        Terminal terminal;
        const pid_t pid = Start(named ? std::vector<std::string>{"-"} : std::vector<std::string>{},
                                Launch().Input(pipeFds[0]).Err(terminal.Slave()));
        ::close(pipeFds[0]);
        std::thread writer([&] {
            for (std::size_t at = 0; at < bytes.size(); at += 65536) {
                const std::size_t n = std::min<std::size_t>(65536, bytes.size() - at);
                if (::write(pipeFds[1], bytes.data() + at, n) != static_cast<ssize_t>(n)) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::close(pipeFds[1]);
        });
        const Result r = Wait(pid);
        writer.join();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out == expected);
        const std::string shown = terminal.Shown();
        EXPECT_NE(shown.find(" MiB read"), std::string::npos) << shown;
        EXPECT_EQ(shown.find('%'), std::string::npos) << shown;
        EXPECT_TRUE(temp.Entries().empty());
    }
    // Standard input that is the output's file (tarvil-dump < f >> f) is refused as cat refuses
    // it; a closed one given as "-" is said to be closed.
    const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int appending = ::open(input.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    Result r = Run({"-"}, Launch().Input(in).Out(appending));
    ::close(in);
    ::close(appending);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: standard output is the input file\n");
    EXPECT_EQ(test::ReadFile(input), bytes);
    r = Run({"-"}, Launch().CloseInput());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: standard input is closed: nothing to list (name a FILE)\n");
}

TEST_F(TarvilDump, AutoskipShowsARunOfEqualRowsAsOneStar) {
    const std::string zeros(16, '\0');
    const std::string ones(16, '\1');
    const std::string pairs(16, '\x82');  // eight Shift-JIS pairs a row, all rows alike
    auto row = [](std::size_t offset, const std::string& bytes) {
        std::string line;
        char hex[32];
        std::snprintf(hex, sizeof hex, " %08zX ", offset);
        line = hex;
        for (std::size_t c = 0; c < 16; ++c) {
            std::snprintf(hex, sizeof hex, "%s %02X", c == 8 ? " " : "",
                          static_cast<unsigned char>(bytes[c]));
            line += hex;
        }
        line += "  ";
        for (char b : bytes) {
            line += static_cast<unsigned char>(b) < 0x20 ? '.' : b;
        }
        return line + "\r\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // the file's rows
        std::string shown;              // the listing with -a
    };
    const Case cases[] = {
        {"one row", {zeros}, row(0, zeros)},
        {"two equal rows: the last is shown", {zeros, zeros}, row(0, zeros) + row(16, zeros)},
        {"a run at the end: a star and the last row",
         {zeros, zeros, zeros, zeros},
         row(0, zeros) + "*\r\n" + row(48, zeros)},
        {"a run in the middle",
         {zeros, zeros, zeros, ones},
         row(0, zeros) + "*\r\n" + row(48, ones)},
        {"one row again in the middle",
         {zeros, zeros, ones, ones, ones, zeros},
         row(0, zeros) + "*\r\n" + row(32, ones) + "*\r\n" + row(80, zeros)},
        {"no equal rows", {zeros, ones, zeros}, row(0, zeros) + row(16, ones) + row(32, zeros)},
        {"pairs", {pairs, pairs, pairs}, row(0, pairs) + "*\r\n" + row(32, pairs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        for (const std::string& r : c.rows) {
            content += r;
        }
        const std::string input = files.Write("rows.bin", content);
        for (const char* option : {"-a", "--autoskip"}) {
            const Result r = Run({option, input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, c.shown);
        }
    }
    // A file that ends in a short row, which equals no full row; and a long run of zeros lists in
    // three lines (64 MiB; a gigabyte lists the same way, in more time).
    std::string content = zeros + zeros + zeros + "abc";
    Result r = Run({"-a", files.Write("tail.bin", content)});
    EXPECT_EQ(r.out,
              row(0, zeros) + "*\r\n" + " 00000030  61 62 63" + std::string(40, ' ') + "  abc\r\n");
    const std::string big = files.Write("zeros.bin", "");
    ASSERT_EQ(::truncate(big.c_str(), std::int64_t{64} << 20), 0);
    r = Run({"-a", big});
    EXPECT_EQ(r.out, row(0, zeros) + "*\r\n" + row((std::size_t{64} << 20) - 16, zeros));
    // With -s and -l the run is the range's.
    r = Run({"-a", "-s", "0x100", "-l", "0x40", big});
    EXPECT_EQ(r.out, row(0x100, zeros) + "*\r\n" + row(0x130, zeros));
}

TEST_F(TarvilDump, ColorPaintsEachByteByItsClass) {
    // NUL, printable ASCII, white space, other ASCII, other bytes; a Shift-JIS pair whose trail
    // is ASCII (82 41) takes its lead's colour.
    const std::string input = files.Write("classes.bin", std::string("\0A \x01\xFF\x82\x41", 7));
    const std::string gray = "\033[90m", cyan = "\033[36m", green = "\033[32m",
                      magenta = "\033[35m", yellow = "\033[33m", off = "\033[0m";
    const std::string colored = " 00000000  " + gray + "00 " + cyan + "41 " + green + "20 " +
                                magenta + "01 " + yellow + "FF 82 41" + off + std::string(28, ' ') +
                                "  " + gray + "." + cyan + "A" + green + " " + magenta + "." +
                                yellow + ".\x82\x41" + off + "\r\n";
    const std::string plain =
        " 00000000  00 41 20 01 FF 82 41" + std::string(28, ' ') + "  .A ..\x82\x41\r\n";
    Terminal terminal;
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool onTerminal;
        std::vector<std::string> env;
        bool shown;
    };
    const Case cases[] = {
        {"auto, to a file", {}, false, {}, false},
        {"auto, on a terminal", {}, true, {}, true},
        {"auto, on a terminal, NO_COLOR set", {}, true, {"NO_COLOR=1"}, false},
        {"auto, on a terminal, NO_COLOR empty", {}, true, {"NO_COLOR="}, true},
        {"--color=auto on a terminal", {"--color=auto"}, true, {}, true},
        {"--color=always to a file", {"--color=always"}, false, {}, true},
        {"--color alone", {"--color"}, false, {}, true},
        {"--color=always with NO_COLOR", {"--color=always"}, false, {"NO_COLOR=1"}, true},
        {"--colour=never on a terminal", {"--colour=never"}, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.push_back(input);
        std::vector<std::string> env = c.env;
        env.push_back("LC_ALL=ja_JP.UTF-8");
        Launch launch = Launch().Env(env);
        if (c.onTerminal) {
            launch.Out(terminal.Slave());
        }
        const Result r = Run(args, launch);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string shown = c.onTerminal ? terminal.Shown() : r.out;
        if (c.onTerminal) {
            shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
            std::string expected = c.shown ? colored : plain;
            expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
            EXPECT_EQ(shown, expected);
        } else {
            EXPECT_EQ(shown, c.shown ? colored : plain);
        }
    }
    // A pair across two rows: its lead ends the first (with the trail carried), the second opens
    // with a blank for the trail's place, uncoloured, and the trail's digits take the lead's
    // colour.
    const Result r =
        Run({"--color=always", files.Write("across.bin", std::string(15, 'A') + "\x82\x41"
                                                                                "B")},
            Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_NE(r.out.find(yellow + "82" + off + "  " + cyan + "AAAAAAAAAAAAAAA" + yellow +
                         "\x82\x41" + off + "\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" 00000010  " + yellow + "41 " + cyan + "42" + off + std::string(43, ' ') +
                         "   " + cyan + "B" + off + "\r\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace tarvil
