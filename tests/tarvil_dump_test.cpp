// Runs the built tarvil-dump as a user would and checks what it writes and leaves behind.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tarvil_dump_runner.h"
#include "test_support.h"

namespace tarvil {
namespace {

using namespace dump_test;

// Runs the tool twice over the same five bytes, first to standard output and then with -o. Both
// runs must give the identical listing, and the second must leave standard output empty.
TEST_F(TarvilDump, ListsToStandardOutputAndToAFile) {
    std::string input = files.Write("hello.txt", "Hello");
    Result r = Run({input});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kHelloListing);
    EXPECT_EQ(r.err, "");

    std::string out =
        files.Write("out.txt", "previous content, longer than the listing ...........");
    r = Run({input, "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::ReadFile(out), kHelloListing);
    // Exact folder contents are compared, so a transfer file in the temporary folder or a
    // half-made replacement next to OUT would fail the test even when the listing itself is right.
    EXPECT_TRUE(temp.Entries().empty());
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"hello.txt", "out.txt"}));
}

TEST_F(TarvilDump, JapaneseLocaleKeepsShiftJisPairsWhole) {
    // Fifteen A's put the lead byte 0x82 at offset 15, the last column of the first row, and its
    // trail 0xA0 at offset 16. "B" is a literal of its own because a hex escape would otherwise
    // take it in as a further digit.
    std::string input = files.Write("sjis.txt", std::string(15, 'A') +
                                                    "\x82\xA0"
                                                    "B");
    // With Shift-JIS the whole pair is written in the first row's text, and the second row leaves
    // a blank under A0 so that B stays in the column of its own byte.
    Result r = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\xA0\r\n"
        " 00000010  A0 42                                              B\r\n");
    // In the C locale 0x82 is a character by itself, so the first row's text ends with that one
    // byte and borrows nothing from the next row.
    r = Run({input}, Launch().Env({"LC_ALL=C"}));
    // The text part starts at a fixed place: 1 space, 8 offset digits, 2 spaces, 23 characters of
    // hex, 2 spaces and 23 more make 59. From there come 2 spaces and 16 characters, 18 in all.
    EXPECT_EQ(r.out.substr(59, 18), "  AAAAAAAAAAAAAAA\x82");
}

TEST_F(TarvilDump, ALeadByteAtTheVeryEndEndsTheListing) {
    // The formatter holds a row that ends in a lead byte back for its trail; the run's final
    // Finish() writes it when the file ends there.
    std::string content(31, 'A');
    // The 32 bytes fill exactly two rows, so the lead byte is at offset 31 and no later byte
    // arrives to complete the pair or to push the held row out.
    content += '\x82';
    const std::string input = files.Write("lead-at-end.txt", content);
    const Result r = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41  AAAAAAAAAAAAAAAA\r\n"
        " 00000010  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\r\n");
}

TEST_F(TarvilDump, TheLocaleComesFromLcAllThenLcCtypeThenLang) {
    // Bytes that each of these code pages lists differently: the run of a combination lists
    // them as the run with only its winner set does. An empty variable counts as unset.
    std::string content;
    // Makes 4096 pairs of a high byte (0x80 to 0xFF) and a byte from 0x40 to 0xFF. 37 shares no
    // factor with 128, so each 128 rounds go through all high bytes, and i / 128 then shifts the
    // sequence to pair them differently. For example, i = 0 gives 80 40, i = 1 gives A5 4B, and i
    // = 128 gives 81 80.
    for (int i = 0; i < 4096; ++i) {
        content += static_cast<char>(0x80 + (i * 37 + i / 128) % 128);
        content += static_cast<char>(0x40 + (i * 11) % 192);
    }
    const std::string input = files.Write("mixed.bin", content);
    const std::vector<std::string> locales = {"ja_JP.UTF-8", "zh_CN.UTF-8", "C.UTF-8"};
    std::map<std::string, std::string> listingIn;
    for (const std::string& locale : locales) {
        // The reference listings come from runs with LC_ALL alone, so the combinations below are
        // compared with the tool's own output and not with a stored listing.
        listingIn[locale] = Run({input}, Launch().Env({"LC_ALL=" + locale})).out;
    }
    for (std::size_t i = 0; i < locales.size(); ++i) {
        for (std::size_t j = i + 1; j < locales.size(); ++j) {
            // The later comparisons can tell which variable won only if the three listings differ,
            // so equal ones stop the test here. ASSERT_TRUE on the comparison also keeps two
            // listings of 512 rows out of the failure message.
            ASSERT_TRUE(listingIn[locales[i]] != listingIn[locales[j]])
                << locales[i] << " and " << locales[j] << " list alike";
        }
    }
    listingIn[""] = listingIn["C.UTF-8"];  // nothing set: the C locale's 1252
    // Each variable unset, empty, or one of three locales.
    const std::vector<std::optional<std::string>> values = {
        std::nullopt, std::string(), std::string("ja_JP.UTF-8"), std::string("zh_CN.UTF-8"),
        std::string("C.UTF-8")};
    int combinations = 0;
    for (const auto& all : values) {
        for (const auto& ctype : values) {
            for (const auto& lang : values) {
                std::vector<std::string> env;
                std::string winner;
                // The order of this list is the precedence under test. The first variable with a
                // non-empty value becomes the winner, while an empty one is still passed to the
                // tool but leaves the place open for the next.
                for (const auto& [name, value] :
                     {std::pair{"LC_ALL", all}, std::pair{"LC_CTYPE", ctype},
                      std::pair{"LANG", lang}}) {
                    if (value) {
                        env.push_back(std::string(name) + "=" + *value);
                        if (winner.empty()) {
                            winner = *value;
                        }
                    }
                }
                // Names the variables of this combination in a failure message; without it a
                // failure in the innermost loop would not show which of the runs it came from.
                std::string trace;
                for (const std::string& e : env) {
                    trace += e + " ";
                }
                SCOPED_TRACE(trace);
                const Result r = Run({input}, Launch().Env(env));
                EXPECT_EQ(r.status, 0);
                EXPECT_TRUE(r.out == listingIn[winner]) << "listed as in " << winner;
                ++combinations;
            }
        }
    }
    // Three variables with five states each make 5 * 5 * 5 = 125 runs. A change to the list of
    // values has to change this number too.
    EXPECT_EQ(combinations, 125);
    // The case in words: LC_ALL=ja_JP.UTF-8 LC_CTYPE=C.UTF-8 lists Shift-JIS.
    EXPECT_EQ(Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8", "LC_CTYPE=C.UTF-8"})).out,
              listingIn["ja_JP.UTF-8"]);
}

TEST_F(TarvilDump, AFileThatGrowsPastTheLimitDuringTheRunIsRefused) {
    const std::string input = files.Write("growing.bin", "");
    // At 256 MiB the file is below the limit when the run starts, and reading it takes long enough
    // for the test to step in. Being sparse, it takes up next to no disk space.
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{256} << 20), 0);  // sparse
    const std::string out = files.Write("out.txt", "keep");
    const pid_t pid = Start({input, "-o", out});
    // The file must grow only after reading has begun. If it grew earlier, the run would meet a
    // file that was too large from the start, which is a different case.
    ASSERT_TRUE(WaitUntilReading(pid, input));
    // The shift is done in 64 bits because 3 << 30 is 3221225472, more than a 32-bit int can hold.
    // It is also the size the message below must report, so the message has to give the new size
    // and not the 256 MiB the run began with.
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{3} << 30), 0);
    const Result r = Wait(pid);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvil-dump: cannot list " + input +
                         ": it is 3221225472 bytes long, and only files below 2 GiB (2147483648 "
                         "bytes) can be listed\n");
    // By now the run has already read part of the input, yet OUT must still hold its old content:
    // a listing that fails midway may not replace it.
    EXPECT_EQ(test::ReadFile(out), "keep");
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"growing.bin", "out.txt"}));
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(TarvilDump, EncodingChosenByNameOrNumber) {
    // A code page named on the command line gives exactly what its locale gives.
    std::string bytes;
    // Every fifth byte is 0x82, a Shift-JIS lead byte. 5 and 16 share no factor, so over the 1250
    // rows it falls in each of the 16 columns, including the last one (offset 15 is the first such
    // case), where a pair crosses into the next row.
    for (int i = 0; i < 20000; ++i) {
        bytes += static_cast<char>(i % 5 == 0 ? 0x82 : (i * 131) % 256);
    }
    const std::string input = files.Write("mixed.bin", bytes);
    const Result japanese = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    ASSERT_EQ(japanese.status, 0);
    // The four runs vary the name (932, Shift_JIS, sjis, cp932), the form of the option (short,
    // long with = and long with a separate word) and its place before or after the file.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-e", "932", input},
                                                 {input, "-e", "Shift_JIS"},
                                                 {"--encoding=sjis", input},
                                                 {"--encoding", "cp932", input}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The locale is deliberately not Japanese, so a listing equal to the reference can only
        // come from the option.
        const Result r = Run(args, Launch().Env({"LC_ALL=en_US.UTF-8"}));
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == japanese.out) << "not the Japanese locale's listing";
        EXPECT_EQ(r.err, "");
    }

    // Another set, shown as the viewer shows it where the locale reads UTF-8.
    const std::string text =
        files.Write("utf8.txt", std::string(14, 'a') + std::string("\xE6\x97\xA5\xC3\xA9\x00"
                                                                   "b",
                                                                   7));
    Result r = Run({"-e", "utf-8", text}, Launch().Env({"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // Each byte keeps its cell: a character stands at its first byte and a later byte in the row
    // shows as a blank. In the second row A5 gives a blank, C3 A9 gives é and a blank, 00 gives a
    // dot and 62 gives b. In this form rows end in LF alone.
    EXPECT_EQ(r.out,
              " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 E6 97  aaaaaaaaaaaaaa日 \n"
              " 00000010  A5 C3 A9 00 62                                     é .b\n");
    // Elsewhere its listing's bytes, as the viewer's transfer file holds them.
    r = Run({"-e", "UTF-8", text}, Launch().Env({"LC_ALL=C"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // Here the characters are written as their plain UTF-8 bytes without the blank after them, and
    // rows end in CR LF. The first character is still written whole in the row where it starts.
    EXPECT_EQ(r.out,
              " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 E6 97  "
              "aaaaaaaaaaaaaa\xE6\x97\xA5\r\n"
              " 00000010  A5 C3 A9 00 62                                     \xC3\xA9.b\r\n");
    // A character cut off by the end of the file.
    const std::string cut = files.Write("cut.txt", std::string(15, 'a') + "\xE6");
    // The file ends after the first byte of a three-byte character, at offset 15. The run must
    // still write the row, with the replacement character in that place.
    r = Run({"--encoding=utf-8", cut}, Launch().Env({"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(
        r.out,
        " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 61 E6  aaaaaaaaaaaaaaa\uFFFD\n");
    // Read in little-endian pairs, 41 00 is U+0041 (A) and E5 65 is U+65E5 (日). The length 4 keeps
    // the zero byte in the string.
    const std::string utf16 = files.Write("utf16.txt", std::string("A\0\xE5\x65", 4));
    r = Run({"-e", "utf-16le", utf16}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    // Position 59 is where the hex columns end, so the rest is two spaces, A, a blank for its
    // second byte, and 日.
    EXPECT_EQ(r.out.substr(59), "  A 日\n");
}

TEST_F(TarvilDump, ListsEncodingsAndRefusesUnknownOnes) {
    Result r = Run({"--list-encodings"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // One line per encoding, with nothing before or after them: adding or removing an encoding
    // changes this count.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20);
    for (const char* line :
         {"utf-8         65001  Unicode UTF-8\n", "shift_jis       932  Japanese Shift-JIS (932)\n",
          "euc-jp        51932  Japanese EUC-JP\n", "gb18030       54936  Chinese GB18030\n",
          "windows-1252   1252  Western European (1252)\n",
          "ibm037           37  EBCDIC US/Canada (IBM 037)\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    const std::string input = files.Write("a.txt", "a");
    struct Refused {
        std::vector<std::string> args;
        const char* err;
    };
    // The cases cover an unknown name, an option whose value after = is empty (the following word
    // x is not taken for it), -e as the last word with nothing after it, and a name with a line
    // break, which must be quoted in the message so that it cannot split the line.
    const Refused refusals[] = {
        {{"-e", "latin9", input},
         "tarvil-dump: unknown encoding 'latin9'\nRun 'tarvil-dump --list-encodings' for the "
         "names it takes.\nTry 'tarvil-dump --help' for more information.\n"},
        {{input, "--encoding=", "x"},
         "tarvil-dump: unknown encoding ''\nRun 'tarvil-dump --list-encodings' for the names it "
         "takes.\nTry 'tarvil-dump --help' for more information.\n"},
        {{input, "-e"},
         "tarvil-dump: -e needs an encoding name (tarvil-dump --list-encodings lists them)\nTry "
         "'tarvil-dump --help' for more information.\n"},
        {{"-e", "a\nb", input},
         "tarvil-dump: unknown encoding $'a\\nb'\nRun 'tarvil-dump --list-encodings' for the "
         "names it takes.\nTry 'tarvil-dump --help' for more information.\n"},
    };
    for (const Refused& c : refusals) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        r = Run(c.args);
        // Mistakes on the command line end with status 2, whereas a listing that fails ends with
        // 1, so a script can tell the two apart.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(TarvilDump, ReadOnlyAndSizelessFilesAreListed) {
    // A read-only file is listed in place, by an ordinary user too: with no temporary folder at
    // all there is nowhere a work copy could go. A file under /proc reports no size but is read to
    // its end either way.
    const std::string readOnly = files.Write("ro.txt", "Hello");
    ::chmod(readOnly.c_str(), 0444);
    const std::string version = test::ReadFile("/proc/version");
    ASSERT_FALSE(version.empty());
    // An ordinary file with the same bytes supplies the expected listing, since the text of
    // /proc/version differs from one machine to the next.
    const std::string regular = files.Write("version", version);
    const std::string versionListing = Run({regular}).out;
    // Guards the reference itself: if it were empty or an error had taken its place, the
    // comparisons below could pass without showing anything.
    ASSERT_NE(versionListing.find("Linux"), std::string::npos) << versionListing;
    test::ScratchFolder rootsOnly;  // a temporary folder that an ordinary user may not write
    ::chmod(rootsOnly.Path().c_str(), 0555);
    GiveFoldersToNobody();
    struct Case {
        const char* name;
        Launch launch;
    };
    const Case cases[] = {
        {"as this user", {}},
        {"as nobody", Launch().AsNobody()},
        {"as nobody, temporary folder missing",
         Launch().AsNobody().Env({"TEMP=/nonexistent/tarvil"})},
        {"as nobody, temporary folder not writable",
         Launch().AsNobody().Env({"TEMP=" + rootsOnly.Path().string()})},
    };
    // Every launch lists both files, and both temporary folders are checked after it, so a work
    // copy is noticed whichever user or TEMP setting made it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run({readOnly}, c.launch);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kHelloListing);
        r = Run({"/proc/version"}, c.launch);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, versionListing);
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_TRUE(rootsOnly.Entries().empty());
    }
}

// The events inotifywait reports for `path` while `action` runs, one line each ("OPEN",
// "CLOSE_NOWRITE,CLOSE", ...), once `closes` closes of it have been reported (or 5 s have passed).
std::vector<std::string> WatchedEvents(const std::string& path, const std::string& log,
                                       std::size_t closes, const std::function<void()>& action) {
    const std::string ready = log + ".ready";
    // A call before this one left its own "established": gone before the watcher starts, so the
    // wait below waits for this watcher.
    ::unlink(ready.c_str());
    ::unlink(log.c_str());
    // Buffered output is written before the fork; otherwise the child would start with a copy of
    // it that could come out a second time.
    std::fflush(nullptr);
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        // The events from standard output and the messages from standard error go to separate
        // files, so that waiting for "established" never depends on the event log, and the log
        // holds nothing but events.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execlp("inotifywait", "inotifywait", "-m", "--format", "%e", path.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // It says on standard error once the watch is set.
    for (int i = 0; i < 2000 && test::ReadFile(ready).find("established") == std::string::npos;
         ++i) {
        int raw = 0;
        // Checks without blocking whether the watcher has already ended, for example with 127 when
        // the program is not installed. That same call reaps it, so the early return leaves no
        // child behind to be killed.
        if (::waitpid(watcher, &raw, WNOHANG) == watcher) {
            ADD_FAILURE() << "inotifywait did not start (scripts/install-deps.sh installs "
                             "inotify-tools): "
                          << test::ReadFile(ready);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Runs in the parent, after the wait for the watch. Started sooner, the action could open and
    // close the file before anything was watching it.
    action();
    // The watcher may lag behind: its log is complete once it holds `closes` closes.
    for (int i = 0; i < 1000; ++i) {
        const std::string seen = test::ReadFile(log);
        std::size_t count = 0;
        // A close is reported as CLOSE_NOWRITE,CLOSE or CLOSE_WRITE,CLOSE. Searching for CLOSE
        // with the line break counts either kind once, because the first CLOSE in the line is
        // followed by an underscore.
        for (std::size_t at = 0; (at = seen.find("CLOSE\n", at)) != std::string::npos; ++at) {
            ++count;
        }
        if (count >= closes) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop above stops at the expected number of closes; this pause gives an unexpected
    // further event time to reach the log as well. The watcher runs in monitor mode and would not
    // end by itself, so it is then stopped with a signal and reaped.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // and nothing after them
    ::kill(watcher, SIGTERM);
    ::waitpid(watcher, nullptr, 0);
    std::vector<std::string> events;
    std::istringstream lines(test::ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        events.push_back(line);
    }
    return events;
}

TEST_F(TarvilDump, ListingGivesFileWatchersNoWrite) {
    const std::string input = files.Write("watched.txt", std::string(5000, 'w'));
    const std::string out = (work.Path() / "out.txt").string();
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "to OUT" : "to standard output");
        std::vector<std::string> args = {input};
        if (toFile) {
            args.insert(args.end(), {"-o", out});
        }
        Result r;
        // The 2 is the number of closes a run is expected to cause, and it only tells the helper
        // how long to wait. The check after the loop over the events is what requires exactly two.
        const std::vector<std::string> events =
            WatchedEvents(input, (work.Path() / "events").string(), 2, [&] { r = Run(args); });
        EXPECT_EQ(r.status, 0) << r.err;
        // An empty list would pass the loop below without checking anything. It is also what the
        // helper returns when the watcher did not start.
        ASSERT_FALSE(events.empty());
        for (const std::string& event : events) {
            // Only opening, reading and closing without write access are allowed. A file opened
            // for writing is reported as CLOSE_WRITE when it is closed, even if nothing was
            // written, so this also catches an unneeded read-write open.
            EXPECT_TRUE(event == "OPEN" || event == "ACCESS" || event == "CLOSE_NOWRITE,CLOSE")
                << event;
        }
        EXPECT_EQ(std::count(events.begin(), events.end(), "CLOSE_NOWRITE,CLOSE"), 2);
        EXPECT_TRUE(temp.Entries().empty());
    }
}

TEST_F(TarvilDump, ErrorsPrintOneLineAndLeaveNothingBehind) {
    std::string huge = files.Write("huge.bin", "");
    ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{3} << 30), 0);
    std::string small = files.Write("small.bin", "abc");
    std::string readOnly = files.Write("ro", "read only");
    ::chmod(readOnly.c_str(), 0444);
    std::string unreadable = files.Write("unreadable", "secret");
    ::chmod(unreadable.c_str(), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so the tool has to refuse it without waiting.
    const std::string fifo = files.WithSeparator() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link leads to a device that can be read forever. The message must name the link as the
    // user typed it, not the device behind it.
    std::filesystem::create_symlink("/dev/zero", files.Path() / "zero");
    const std::string zero = files.WithSeparator() + "zero";
    const std::string newline = files.WithSeparator() + "new\nline";
    GiveFoldersToNobody();
    // Taken after all the set-up, so that each case can be compared with the same list and any
    // file a failed run leaves behind shows up.
    const auto before = files.Entries();
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Launch launch;
        std::string expected;  // a part of the one line on standard error
        std::string exactly;   // when set: the whole of standard error
    };
    const std::string out = (work.Path() / "listing.txt").string();
    // A case fills in either `expected`, when only part of the message is fixed here, or `exactly`
    // for the whole of it. The output path lies in another folder than the inputs and is not
    // created beforehand, so its existence after a run means that the failed run made it.
    const std::vector<Case> cases = {
        {"missing",
         {files.WithSeparator() + "none.bin", "-o", out},
         {},
         "",
         "tarvil-dump: cannot open " + files.WithSeparator() +
             "none.bin: No such file or directory (error 2)\n"},
        {"folder", {files.Path().string(), "-o", out}, {}, "Is a directory", ""},
        {"too large",
         {huge, "-o", out},
         {},
         "3221225472 bytes long, and only files below 2 GiB",
         ""},
        {"device", {"/dev/null"}, {}, "", "tarvil-dump: /dev/null is not a regular file\n"},
        {"link to a device", {zero}, {}, "", "tarvil-dump: " + zero + " is not a regular file\n"},
        {"FIFO (nothing waits for a writer)",
         {fifo, "-o", out},
         {},
         "",
         "tarvil-dump: " + fifo + " is not a regular file\n"},
        {"output folder missing",
         {small, "-o", "/nonexistent/out.txt"},
         {},
         "tarvil-dump: listing " + small + " failed: cannot create /nonexistent/out.txt",
         ""},
        {"input named like a word of the message",
         {"ro", "-o", "/nonexistent/out.txt"},
         Launch().In(files.Path().string()),
         "tarvil-dump: listing ro failed: cannot create /nonexistent/out.txt",
         ""},
        {"control characters in a name",
         {newline},
         {},
         "",
         "tarvil-dump: cannot open $'" + files.WithSeparator() +
             "new\\nline': No such file or directory (error 2)\n"},
        {"unreadable file (ordinary user)",
         {unreadable, "-o", out},
         Launch().AsNobody(),
         "",
         "tarvil-dump: cannot open " + unreadable + ": Permission denied (error 13)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run(c.args, c.launch);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // Searching for an empty string succeeds at position 0, so this check passes by itself for
        // the cases that set `exactly`, and the comparison below decides those.
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        if (!c.exactly.empty()) {
            EXPECT_EQ(r.err, c.exactly);
        }
        // Together these two checks pin the form of every message: it starts with the program's
        // name and contains a single line break, even where the file name itself has one.
        EXPECT_EQ(r.err.rfind("tarvil-dump: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_EQ(files.Entries(), before);
    }
    EXPECT_EQ(test::ReadFile(readOnly), "read only");
}

TEST_F(TarvilDump, ClosedStandardStreamsNeverReceiveTheListing) {
    // A closed descriptor would be taken by the next file opened: the input itself or the
    // output's replacement, which then received the listing.
    const std::string content = "Hello";
    const std::string writable = files.Write("rw.txt", content);
    const std::string readOnly = files.Write("ro.txt", content);
    ::chmod(readOnly.c_str(), 0444);
    const std::string out = (work.Path() / "out.txt").string();
    GiveFoldersToNobody();
    // The common start of the message; the check below adds the input's name and the hint about
    // -o. All cases share it because the closed stream is reported the same way for each kind of
    // input.
    const std::string closedLine =
        "tarvil-dump: standard output is closed: nowhere to write the "
        "listing of ";
    struct Case {
        const char* name;
        std::string input;
        Launch launch;
        bool toFile;
    };
    const Case cases[] = {
        {"standard output closed, read-write input", writable, Launch().Out(Launch::kClosed),
         false},
        {"standard output closed, read-only input", readOnly, Launch().Out(Launch::kClosed), false},
        {"standard output closed, read-only input, ordinary user", readOnly,
         Launch().AsNobody().Out(Launch::kClosed), false},
        {"all three closed", writable,
         Launch().CloseInput().Out(Launch::kClosed).Err(Launch::kClosed), false},
        {"standard output closed, -o names the output", writable, Launch().Out(Launch::kClosed),
         true},
        {"input and error closed, output a file", readOnly,
         Launch().CloseInput().Err(Launch::kClosed), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what an earlier case wrote, so that a listing found in OUT can only come from
        // this run.
        std::filesystem::remove(out);
        std::vector<std::string> args = {c.input};
        if (c.toFile) {
            args.insert(args.end(), {"-o", out});
        }
        Result r = Run(args, c.launch);
        // A closed standard output matters only when the listing is meant to go there. With -o the
        // run needs no standard output and must succeed with status 0.
        const bool closedOutput = c.launch.out == Launch::kClosed && !c.toFile;
        EXPECT_EQ(r.status, closedOutput ? 1 : 0) << r.err;
        // Standard error can be compared only where the launch collects it in a file; in the cases
        // that close it, the status alone shows the result.
        if (c.launch.err == Launch::kToFile) {
            EXPECT_EQ(r.err, closedOutput ? closedLine + c.input + " (name a file with -o)\n" : "");
        }
        // Holds because the one case that uses -o also closes standard output. A new case with -o
        // and an open standard output would need a different expectation here.
        if (c.launch.out == Launch::kToFile) {
            EXPECT_EQ(r.out, kHelloListing);
        }
        EXPECT_EQ(c.toFile ? test::ReadFile(out) : "", c.toFile ? kHelloListing : "");
        // If an input took over the number of a closed stream, the listing would land in that
        // input, so both files must still hold their five bytes.
        EXPECT_EQ(test::ReadFile(writable), content);
        EXPECT_EQ(test::ReadFile(readOnly), content);
        EXPECT_TRUE(temp.Entries().empty());
    }
}

TEST_F(TarvilDump, OutputReplacementKeepsWhatTheUserSetUp) {
    const std::string input = files.Write("hello.txt", "Hello");
    // The umask can be read only by setting it, so it is set to some value and put back at once.
    // It is needed for the mode of new files: a umask of 022 makes 0666 & ~mask equal to 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& folder)> setUp;  // in an empty folder
        std::string out;                                                 // relative to that folder
        std::string written;  // the file that takes the listing, relative to the folder
        unsigned mode;        // its mode afterwards
        std::vector<std::string> entries;  // the folder afterwards (and those of real/)
        bool asNobody = false;
        bool refused = false;
    };
    // Creates missing parent folders, then the file with "old" in it. The stream is closed by its
    // block before the mode is set, so a mode such as 0444 cannot get in the way of writing the
    // content.
    auto write = [](const std::filesystem::path& path, unsigned mode) {
        std::filesystem::create_directories(path.parent_path());
        { std::ofstream(path) << "old"; }
        std::filesystem::permissions(path, std::filesystem::perms(mode));
    };
    // Modes such as 0640, 0600 and 0604 differ from what a usual umask gives a new file, so a
    // replacement that did not take over the old mode would show.
    const Case cases[] = {
        {"a new file gets the umask's mode",
         [](auto&) {},
         "out.txt",
         "out.txt",
         0666 & ~mask,
         {"out.txt"}},
        {"an existing file keeps its mode",
         [&](const auto& f) { write(f / "out.txt", 0640); },
         "out.txt",
         "out.txt",
         0640,
         {"out.txt"}},
        {"a symbolic link stays one and its target is replaced",
         [&](const auto& f) {
             write(f / "real" / "target.txt", 0600);
             std::filesystem::create_symlink("real/target.txt", f / "out.txt");
         },
         "out.txt",
         "real/target.txt",
         0600,
         {"out.txt", "real", "real/target.txt"}},
        {"a chain of links",
         [&](const auto& f) {
             write(f / "real" / "target.txt", 0604);
             // The first link of the chain is relative and the second absolute, so both ways of
             // resolving a target are used before the real file is reached.
             std::filesystem::create_symlink(f / "real" / "target.txt", f / "second");
             std::filesystem::create_symlink("second", f / "out.txt");
         },
         "out.txt",
         "real/target.txt",
         0604,
         {"out.txt", "real", "real/target.txt", "second"}},
        {"a dangling link makes its target",
         [&](const auto& f) {
             // The target's folder exists but the target does not. The listing must create the
             // target, with a new file's mode, and leave the link in place.
             std::filesystem::create_directories(f / "real");
             std::filesystem::create_symlink("real/new.txt", f / "out.txt");
         },
         "out.txt",
         "real/new.txt",
         0666 & ~mask,
         {"out.txt", "real", "real/new.txt"}},
        {"a write-protected file is refused (ordinary user)",
         [&](const auto& f) { write(f / "out.txt", 0444); },
         "out.txt",
         "out.txt",
         0444,
         {"out.txt"},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so its list of entries holds only what its set-up
        // and its run created.
        test::ScratchFolder folder;
        c.setUp(folder.Path());
        test::GiveToNobody(folder.Path());
        GiveFoldersToNobody();
        const std::string out = (folder.Path() / c.out).string();
        Result r = Run({input, "-o", out}, Launch().AsNobody(c.asNobody));
        const std::filesystem::path written = folder.Path() / c.written;
        // Renaming over a file asks for write permission on the folder, not on the file, so mode
        // 0444 alone would not stop a replacement. That is why the refusal and the surviving old
        // content are both checked.
        if (c.refused) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, std::string("tarvil-dump: listing ")
                                 .append(input)
                                 .append(" failed: cannot write ")
                                 .append(out)
                                 .append(": Permission denied (error 13)\n"));
            EXPECT_EQ(test::ReadFile(written), "old");
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(test::ReadFile(written), kHelloListing);
        }
        // symlink_status does not follow links, so this fails if the written path itself has
        // become a link instead of a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(written)));
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(written).permissions()), c.mode);
        std::vector<std::string> entries;
        // The walk goes into real/ as well, and a dangling or leftover entry counts too. Its order
        // is unspecified, so the names are sorted before they are compared with the list, which is
        // written in sorted order.
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path())) {
            entries.push_back(e.path().lexically_relative(folder.Path()).string());
        }
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.entries);
    }
    // A device is written as it is.
    Result r = Run({input, "-o", "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(TarvilDump, StreamsRowsToStandardOutputAsTheyAreMade) {
    std::string input = files.Write("big.bin", "");
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{1} << 30), 0);  // 5 GiB of listing
    // One full row is 61 characters up to the text, 16 dots and CR LF, 79 bytes in all. The
    // input's 67108864 rows of that length come to about the 5 GiB named above, far more than a
    // pipe holds.
    const std::string firstRow =
        " 00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
        "................\r\n";
    enum class Then { Interrupt, CloseThePipe, InterruptWhileTheReaderWaits };
    for (Then then : {Then::Interrupt, Then::CloseThePipe, Then::InterruptWhileTheReaderWaits}) {
        SCOPED_TRACE(static_cast<int>(then));
        int pipeFds[2];
        // Both ends close on exec, so the tool does not inherit the reading end. If it held a
        // copy, the pipe would still have a reader after the test closes its own end, and the
        // writer would never get SIGPIPE.
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t pid = Start({input}, Launch().Out(pipeFds[1]));
        ::close(pipeFds[1]);
        if (then == Then::InterruptWhileTheReaderWaits) {
            // Nothing is read: the writer fills the pipe and waits for its reader.
            int queued = 0;
            // A Linux pipe holds 65536 bytes by default. Once that many are queued the writer can
            // go no further and must be blocked, which is the state the interrupt is meant to
            // meet. The loop gives up after about 10 seconds.
            for (int i = 0; i < 5000 && queued < 65536; ++i) {
                ::ioctl(pipeFds[0], FIONREAD, &queued);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_GE(queued, 65536);
        } else {
            ASSERT_TRUE(Readable(pipeFds[0], 20));
            std::string got(firstRow.size(), '\0');
            ASSERT_EQ(::read(pipeFds[0], got.data(), got.size()), static_cast<ssize_t>(got.size()));
            EXPECT_EQ(got, firstRow);
            // The rows come while the run still reads, straight from the run: no transfer file.
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0);
            EXPECT_TRUE(temp.Entries().empty());
        }
        if (then == Then::CloseThePipe) {
            ::close(pipeFds[0]);
        } else {
            ::kill(pid, SIGINT);
        }
        Result r = Wait(pid, 20);
        // Death by a signal counts as 128 plus its number: 13 (SIGPIPE) gives 141 and 2 (SIGINT)
        // gives 130. In both cases nothing may be printed on standard error.
        EXPECT_EQ(r.status, then == Then::CloseThePipe ? 141 : 130);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(temp.Entries().empty());
        // In the interrupted cases the reading end stays open until the run has ended, so that
        // SIGINT and not SIGPIPE stops it. The other case has already closed it.
        if (then != Then::CloseThePipe) {
            ::close(pipeFds[0]);
        }
    }
}

TEST_F(TarvilDump, InterruptStopsCleanly) {
    std::string input = files.Write("big.bin", "");
    // The sizes of 1 GiB and 256 MiB are there to keep the runs busy long enough to be
    // interrupted; both files are sparse and cost next to no space.
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{1} << 30), 0);
    std::string readOnly = files.Write("ro.bin", "");
    ASSERT_EQ(::truncate(readOnly.c_str(), std::int64_t{1} << 28), 0);
    ::chmod(readOnly.c_str(), 0444);
    std::string out = files.Write("out.txt", "keep");
    GiveFoldersToNobody();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Launch launch;
    };
    const Case cases[] = {
        {"to OUT: OUT stays as it was", {input, "-o", out}, {}},
        {"to standard output", {input}, {}},
        {"a read-only file (ordinary user)", {readOnly}, Launch().AsNobody()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t pid = Start(c.args, c.launch);
        // The signal must arrive in the middle of the work. Sent right after the start, it could
        // end the process before there was anything to clean up.
        ASSERT_TRUE(WaitUntilReading(pid, c.args[0]));
        ::kill(pid, SIGINT);
        Result r = Wait(pid);
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.err, "");
        // Checked in every case, though only the first one names OUT: an interrupted run may
        // neither replace it nor leave a partial file beside it.
        EXPECT_EQ(test::ReadFile(out), "keep");
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_EQ(files.Entries(), (std::vector<std::string>{"big.bin", "out.txt", "ro.bin"}));
    }
}

TEST_F(TarvilDump, ProgressBarNeverMixesWithTheRows) {
    const std::string input = files.Write("hello.txt", "Hello");
    const std::string out = (work.Path() / "out.txt").string();
    struct Case {
        const char* name;
        bool rowsOnTheTerminal;
        bool toFile;
        bool progress;
    };
    // Standard error is a terminal in all three cases. The bar is expected unless the rows go to
    // that same terminal, so the third case shows it again because -o sends the rows elsewhere.
    const Case cases[] = {
        {"rows to a file through standard output", false, false, true},
        {"rows on the same terminal", true, false, false},
        {"rows to OUT, standard output the same terminal", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new terminal for each case, so that the text read back below comes from this run
        // alone.
        Terminal terminal;
        ASSERT_GE(terminal.Slave(), 0);
        std::vector<std::string> args = {input};
        if (c.toFile) {
            args.insert(args.end(), {"-o", out});
        }
        Launch launch;
        launch.err = terminal.Slave();
        launch.env = {"NO_COLOR=1"};  // the plain rows, as a terminal shows them
        if (c.rowsOnTheTerminal) {
            launch.out = terminal.Slave();
        }
        Result r = Run(args, launch);
        EXPECT_EQ(r.status, 0);
        const std::string shown = terminal.Shown();
        // The end of a finished bar stands for the whole of it. Comparing with c.progress checks
        // both directions, a bar that is missing and one that should not be there.
        EXPECT_EQ(shown.find("] 100%") != std::string::npos, c.progress) << shown;
        // The terminal turns LF into CR LF.
        EXPECT_EQ(shown.find("Hello\r\r\n") != std::string::npos, c.rowsOnTheTerminal && !c.toFile)
            << shown;
    }
}

}  // namespace
}  // namespace tarvil
