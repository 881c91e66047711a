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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "formatted_listing.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_list.h"
#include "tarvil_dump_runner.h"
#include "test_support.h"

namespace tarvil {
namespace {

using namespace dump_test;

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
    EXPECT_TRUE(temp.Entries().empty());
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"hello.txt", "out.txt"}));
}

TEST_F(TarvilDump, JapaneseLocaleKeepsShiftJisPairsWhole) {
    std::string input = files.Write("sjis.txt", std::string(15, 'A') +
                                                    "\x82\xA0"
                                                    "B");
    // The pair's character in the locale's UTF-8, over its two cells (a wide glyph fills both),
    // the next row opening with a blank for the trail; rows end in LF.
    Result r = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\u3042\n"
              " 00000010  A0 42                                              B\n");
    // --ansi: the listing's own bytes, as the viewer's transfer file holds them.
    r = Run({"--ansi", input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\xA0\r\n"
        " 00000010  A0 42                                              B\r\n");
    // A locale whose character set is no UTF-8: the listing's bytes too.
    r = Run({input}, Launch().Env({"LC_ALL=C"}));
    EXPECT_EQ(r.out.substr(59, 18), "  AAAAAAAAAAAAAAA\x82");
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "B\r\n");
}

// What `command` (run by the shell) prints on standard output and standard error.
std::string ShellOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    ::pclose(pipe);
    return out;
}

TEST_F(TarvilDump, TheRowsInAUtf8LocaleAreTextThatGrepReads) {
    // grep in a UTF-8 locale takes text with bytes that are no UTF-8 for a binary file: it
    // finds the rows as shown, and would say "binary file matches" of the listing's own bytes.
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text +=
            "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67 ";  // 日本語のテキスト
    }
    const std::string input = files.Write("sjis.txt", text);
    const Launch japanese = Launch().Env({"LC_ALL=ja_JP.UTF-8"});
    const Result shown = Run({input}, japanese);
    ASSERT_EQ(shown.status, 0) << shown.err;
    const Result ansi = Run({"--ansi", input}, japanese);
    const std::string shownFile = files.Write("shown.txt", shown.out);
    const std::string ansiFile = files.Write("ansi.txt", ansi.out);
    const std::string rows = std::to_string((text.size() + 15) / 16) + "\n";
    EXPECT_EQ(ShellOutput("LC_ALL=C.UTF-8 grep -c '^ 0000' " + shownFile), rows);
    const std::string found = ShellOutput("LC_ALL=C.UTF-8 grep '^ 00000000 ' " + shownFile);
    EXPECT_EQ(found,
              " 00000000  93 FA 96 7B 8C EA 82 CC  83 65 83 4C 83 58 83 67  "
              "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\n");
    EXPECT_NE(ShellOutput("LC_ALL=C.UTF-8 grep '^ 00000000 ' " + ansiFile).find("binary file"),
              std::string::npos);
}

TEST_F(TarvilDump, ALeadByteAtTheVeryEndEndsTheListing) {
    // The formatter holds a row that ends in a lead byte back for its trail; the run's final
    // Finish() writes it when the file ends there.
    std::string content(31, 'A');
    content += '\x82';
    const std::string input = files.Write("lead-at-end.txt", content);
    Result r = Run({"--ansi", input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41  AAAAAAAAAAAAAAAA\r\n"
        " 00000010  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\r\n");
    // As shown, the lone lead is the replacement character.
    r = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41  AAAAAAAAAAAAAAAA\n"
        " 00000010  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\uFFFD\n");
}

TEST_F(TarvilDump, SpeaksTheLanguageOfTheLocale) {
    // The messages and the help come from the build's catalogue in the locale's language; under
    // C (where LANGUAGE is not read) and in a language without a catalogue they are the English.
    struct Case {
        std::vector<std::string> env;
        const char* refusal;  // of an unknown option
        const char* help;     // the first line of --help
    };
    const Case cases[] = {
        {{"LC_ALL=ja_JP.UTF-8"},
         "tarvil-dump: 不明なオプション --bogus\n詳しくは 'tarvil-dump --help' "
         "を実行してください。\n",
         "使い方: tarvil-dump [OPTION]... [FILE]"},
        {{"LC_ALL=zh_CN.UTF-8"},
         "tarvil-dump: 未知的选项 --bogus\n请尝试执行 'tarvil-dump --help' 来获取更多信息。\n",
         "用法：tarvil-dump [OPTION]... [FILE]"},
        {{"LC_ALL=zh_TW.UTF-8"},
         "tarvil-dump: 未知的選項 --bogus\n請嘗試執行 'tarvil-dump --help' 以取得更多資訊。\n",
         "用法：tarvil-dump [OPTION]... [FILE]"},
        {{"LC_ALL=ko_KR.UTF-8"},
         "tarvil-dump: 알 수 없는 옵션 --bogus\n자세한 내용은 'tarvil-dump --help'를 "
         "실행하십시오.\n",
         "사용법: tarvil-dump [OPTION]... [FILE]"},
        // LANGUAGE's first language with a catalogue wins over the locale's own.
        {{"LC_ALL=ja_JP.UTF-8", "LANGUAGE=fr:ko"},
         "tarvil-dump: 알 수 없는 옵션 --bogus\n자세한 내용은 'tarvil-dump --help'를 "
         "실행하십시오.\n",
         "사용법: tarvil-dump [OPTION]... [FILE]"},
        // Hong Kong's Chinese reads the traditional script's catalogue.
        {{"LC_ALL=ja_JP.UTF-8", "LANGUAGE=zh_HK"},
         "tarvil-dump: 未知的選項 --bogus\n請嘗試執行 'tarvil-dump --help' 以取得更多資訊。\n",
         "用法：tarvil-dump [OPTION]... [FILE]"},
        {{"LC_ALL=C", "LANGUAGE=ja"},
         "tarvil-dump: unknown option --bogus\nTry 'tarvil-dump --help' for more information.\n",
         "Usage: tarvil-dump [OPTION]... [FILE]"},
        {{"LC_ALL=C.UTF-8", "LANGUAGE=ja"},
         "tarvil-dump: unknown option --bogus\nTry 'tarvil-dump --help' for more information.\n",
         "Usage: tarvil-dump [OPTION]... [FILE]"},
        {{"LC_ALL=fr_FR.UTF-8"},
         "tarvil-dump: unknown option --bogus\nTry 'tarvil-dump --help' for more information.\n",
         "Usage: tarvil-dump [OPTION]... [FILE]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.front() + (c.env.size() > 1 ? " " + c.env[1] : std::string()));
        std::vector<std::string> env = c.env;
        env.emplace_back("LANGUAGE=");
        const Result refused = Run({"--bogus"}, Launch().Env(env));
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, c.refusal);
        const Result help = Run({"--help"}, Launch().Env(env));
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.substr(0, help.out.find('\n')), c.help);
    }
}

TEST_F(TarvilDump, TheLocaleComesFromLcAllThenLcCtypeThenLang) {
    // Bytes that each of these code pages lists differently: the run of a combination lists
    // them as the run with only its winner set does. An empty variable counts as unset. The
    // listing's own bytes (--ansi) show the code page chosen.
    std::string content;
    for (int i = 0; i < 4096; ++i) {
        content += static_cast<char>(0x80 + (i * 37 + i / 128) % 128);
        content += static_cast<char>(0x40 + (i * 11) % 192);
    }
    const std::string input = files.Write("mixed.bin", content);
    const std::vector<std::string> locales = {"ja_JP.UTF-8", "zh_CN.UTF-8", "C.UTF-8"};
    std::map<std::string, std::string> listingIn;
    for (const std::string& locale : locales) {
        listingIn[locale] = Run({"--ansi", input}, Launch().Env({"LC_ALL=" + locale})).out;
    }
    for (std::size_t i = 0; i < locales.size(); ++i) {
        for (std::size_t j = i + 1; j < locales.size(); ++j) {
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
                std::string trace;
                for (const std::string& e : env) {
                    trace += e + " ";
                }
                SCOPED_TRACE(trace);
                const Result r = Run({"--ansi", input}, Launch().Env(env));
                EXPECT_EQ(r.status, 0);
                EXPECT_TRUE(r.out == listingIn[winner]) << "listed as in " << winner;
                ++combinations;
            }
        }
    }
    EXPECT_EQ(combinations, 125);
    // The case in words: LC_ALL=ja_JP.UTF-8 LC_CTYPE=C.UTF-8 lists Shift-JIS.
    EXPECT_EQ(Run({"--ansi", input}, Launch().Env({"LC_ALL=ja_JP.UTF-8", "LC_CTYPE=C.UTF-8"})).out,
              listingIn["ja_JP.UTF-8"]);
    // Whether the rows are shown in UTF-8 follows the same precedence: the C locale's set is
    // ASCII, and its rows are the listing's bytes with CR LF.
    const std::string shownJapanese = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"})).out;
    ASSERT_NE(shownJapanese, listingIn["ja_JP.UTF-8"]);
    EXPECT_EQ(shownJapanese.find('\r'), std::string::npos);
    struct Shown {
        std::vector<std::string> env;
        bool utf8;
    };
    const Shown shownCases[] = {
        {{"LC_ALL=ja_JP.UTF-8", "LC_CTYPE=C", "LANG=C"}, true},
        {{"LC_ALL=C", "LC_CTYPE=ja_JP.UTF-8"}, false},
        {{"LC_CTYPE=ja_JP.UTF-8", "LANG=C"}, true},
        {{"LC_CTYPE=C", "LANG=ja_JP.UTF-8"}, false},
        {{"LANG=ja_JP.UTF-8"}, true},
        {{"LC_ALL=", "LC_CTYPE=", "LANG=ja_JP.UTF-8"}, true},
    };
    for (const Shown& c : shownCases) {
        SCOPED_TRACE(testing::PrintToString(c.env));
        const Result r = Run({input}, Launch().Env(c.env));
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.utf8) {
            EXPECT_TRUE(r.out == shownJapanese);
        } else {
            EXPECT_TRUE(r.out == listingIn[""]);  // the C locale's 1252, in the listing's bytes
        }
    }
}

TEST_F(TarvilDump, AFileThatGrowsPastTwoGibibytesDuringTheRunIsReadOn) {
    // tarvil-dump has no limit to a file's size: the size is asked again once the size seen
    // last has been read, and a file that has grown past 2 GiB meanwhile is listed on to its new
    // end, the offsets past 2 GiB as they are. The run starts 4 MiB before the first size's end
    // and is held there by a pipe that is not read (its writer takes a few megabytes at most).
    const std::string input = files.Write("growing.bin", "");
    const std::int64_t firstSize = (std::int64_t{2} << 30) - (std::int64_t{4} << 20);
    const std::int64_t grownSize = (std::int64_t{2} << 30) + (std::int64_t{4} << 20) + 5;
    const std::int64_t skip = firstSize - (std::int64_t{4} << 20);
    ASSERT_EQ(::truncate(input.c_str(), firstSize), 0);  // sparse
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t pid =
        Start({"--ansi", "-s", std::to_string(skip), input}, Launch().Out(pipeFds[1]));
    ::close(pipeFds[1]);
    ASSERT_TRUE(WaitUntilReading(pid, input));
    ASSERT_TRUE(Readable(pipeFds[0], 30));
    ASSERT_EQ(::truncate(input.c_str(), grownSize), 0);
    std::string out;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    const Result r = Wait(pid);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string zeros =
        " 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  ................\r\n";
    const std::size_t rows = static_cast<std::size_t>(grownSize - skip + 15) / 16;
    // Every row but the last is a full row of zeros: 79 bytes with CR LF.
    ASSERT_EQ(out.size(), (rows - 1) * 79 + 68) << out.substr(out.size() - 200);
    EXPECT_EQ(out.substr(0, 79), " 7F800000 " + zeros);
    EXPECT_EQ(out.substr((0x80000000 - static_cast<std::size_t>(skip)) / 16 * 79, 79),
              " 80000000 " + zeros);
    EXPECT_EQ(out.substr(out.size() - 68),
              " 80400000  00 00 00 00 00" + std::string(34, ' ') + "  .....\r\n");
    EXPECT_TRUE(temp.Entries().empty());
}

// The rows of `bytes` (the file's, from `offset`) as the formatter makes them, each offset
// field `digits` wide: the formatter writes the low 32 bits, and the digits above them go after
// the row's leading space; `digits` 0: as many as each row's offset needs, 8 at least.
std::string FormatterRowsAt(const std::string& bytes, std::uint64_t offset, int digits) {
    RowList rows;
    RowFormatter formatter(rows, LeadBytesOf(1252));
    formatter.BlockOffset = static_cast<std::uint32_t>(offset);
    formatter.FormatBlock(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()),
        [] { return false; }, [] {});
    formatter.Finish();
    std::string listing;
    std::uint64_t at = offset;
    for (const std::string& row : test::SplitRows(rows.Text())) {
        char full[32];
        std::snprintf(full, sizeof full, "%0*llX", digits == 0 ? 8 : digits,
                      static_cast<unsigned long long>(at));
        const std::string high(full, std::strlen(full) - 8);
        listing += " " + high + row.substr(1) + "\r\n";
        at += 16;
    }
    return listing;
}

TEST_F(TarvilDump, FilesOfAnySizeAreListedWithTheOffsetsTheyNeed) {
    // Sparse files: 4 GiB + 100 bytes and 100 GiB, with text written about their ends and about
    // 4 GiB. The offset field is as wide as the file's last offset needs, the same for every row
    // of one listing; a stream's rows widen past 4 GiB, as its length is not known.
    std::string text;
    for (int i = 0; i < 0x90; ++i) {
        text += static_cast<char>(i % 3 == 0 ? 'a' + i % 26 : i * 5);
    }
    auto sparse = [&](const char* name, std::uint64_t size, const std::vector<std::uint64_t>& at) {
        std::string path = files.Write(name, "");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        for (std::uint64_t offset : at) {
            const std::size_t n = std::min<std::uint64_t>(text.size(), size - offset);
            EXPECT_EQ(::pwrite(fd, text.data(), n, static_cast<off_t>(offset)),
                      static_cast<ssize_t>(n));
        }
        ::close(fd);
        return path;
    };
    auto bytesOf = [](const std::string& path, std::uint64_t offset, std::uint64_t length) {
        std::string bytes(length, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::pread(fd, bytes.data(), length, static_cast<off_t>(offset)),
                  static_cast<ssize_t>(length));
        ::close(fd);
        return bytes;
    };
    const std::uint64_t fourGiB = std::uint64_t{1} << 32;
    const std::uint64_t small = fourGiB + 100;
    const std::uint64_t large = std::uint64_t{100} << 30;
    const std::string smallPath = sparse("4g.bin", small, {fourGiB - 0x47, small - 0x50});
    const std::string largePath = sparse("100g.bin", large, {fourGiB - 0x47, large - 0x61});
    struct Case {
        std::string path;
        std::uint64_t size;
        std::uint64_t skip, length;
        int digits;
    };
    const Case cases[] = {
        {smallPath, small, 0xFFFFFF00, small - 0xFFFFFF00, 9},
        {smallPath, small, 0xFFFFFFF3, 0x30, 9},
        {smallPath, small, small - 1, 1, 9},
        {largePath, large, large - 0x100, 0x100, 10},
        {largePath, large, large - 0x61 - 7, 0x61 + 7, 10},
        {largePath, large, 0xFFFFFFE0, 0x40, 10},  // below 4 GiB too: the file's width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " -s " + std::to_string(c.skip));
        const std::string expected =
            FormatterRowsAt(bytesOf(c.path, c.skip, c.length), c.skip, c.digits);
        std::vector<std::string> args = {"--ansi", "-s", std::to_string(c.skip)};
        if (c.skip + c.length < c.size) {
            args.insert(args.end(), {"-l", std::to_string(c.length)});
        }
        args.push_back(c.path);
        Result r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
        // As shown in UTF-8 the same offsets, each row ending in LF.
        args.erase(args.begin());
        r = Run(args, Launch().Env({"LC_ALL=C.UTF-8"}));
        EXPECT_EQ(r.status, 0) << r.err;
        std::string lines = expected;
        for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) {
            lines.replace(at, 2, "\n");
        }
        // The offset and the hex field of the first row, as in the listing's bytes.
        const std::size_t fields = 1 + static_cast<std::size_t>(c.digits) + 50;
        EXPECT_EQ(r.out.substr(0, fields), lines.substr(0, fields));
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'),
                  std::count(lines.begin(), lines.end(), '\n'));
    }
    // -a and --color widen the rows they show alike.
    Result r =
        Run({"--ansi", "-a", "--color=always", "-s", std::to_string(small - 0x1000), smallPath});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(" 0FFFFF064  \033[90m00 ", 0), 0u) << r.out.substr(0, 100);
    EXPECT_NE(r.out.find("\r\n*\r\n 0FFFFFFB4  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 100000054  "), std::string::npos) << r.out;
    // Standard input, a stream of unknown length: eight digits below 4 GiB, nine past it.
    const int in = ::open(smallPath.c_str(), O_RDONLY | O_CLOEXEC);
    r = Run({"--ansi", "-s", "0xFFFFFFE0", "-l", "0x30", "-"}, Launch().Input(in));
    ::close(in);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string streamed =
        FormatterRowsAt(bytesOf(smallPath, 0xFFFFFFE0, 0x30), 0xFFFFFFE0, 0);
    EXPECT_EQ(r.out, streamed);
    EXPECT_EQ(streamed.substr(std::size_t{2} * 79, 11), " 100000000 ");
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(TarvilDump, EncodingChosenByNameOrNumber) {
    // A code page named on the command line gives exactly what its locale gives.
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += static_cast<char>(i % 5 == 0 ? 0x82 : (i * 131) % 256);
    }
    const std::string input = files.Write("mixed.bin", bytes);
    const Result japanese = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    ASSERT_EQ(japanese.status, 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-e", "932", input},
                                                 {input, "-e", "Shift_JIS"},
                                                 {"--encoding=sjis", input},
                                                 {"--encoding", "cp932", input}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Result r = Run(args, Launch().Env({"LC_ALL=C.UTF-8"}));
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
    EXPECT_EQ(r.out,
              " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 E6 97  aaaaaaaaaaaaaa日 \n"
              " 00000010  A5 C3 A9 00 62                                     é .b\n");
    // Elsewhere its listing's bytes, as the viewer's transfer file holds them.
    r = Run({"-e", "UTF-8", text}, Launch().Env({"LC_ALL=C"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 E6 97  "
              "aaaaaaaaaaaaaa\xE6\x97\xA5\r\n"
              " 00000010  A5 C3 A9 00 62                                     \xC3\xA9.b\r\n");
    // A character cut off by the end of the file.
    const std::string cut = files.Write("cut.txt", std::string(15, 'a') + "\xE6");
    r = Run({"--encoding=utf-8", cut}, Launch().Env({"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(
        r.out,
        " 00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 61 E6  aaaaaaaaaaaaaaa\uFFFD\n");
    const std::string utf16 = files.Write("utf16.txt", std::string("A\0\xE5\x65", 4));
    r = Run({"-e", "utf-16le", utf16}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(r.out.substr(59), "  A 日\n");
}

TEST_F(TarvilDump, ListsEncodingsAndRefusesUnknownOnes) {
    Result r = Run({"--list-encodings"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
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
    const std::string regular = files.Write("version", version);
    const std::string versionListing = Run({regular}).out;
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
    std::fflush(nullptr);
    const pid_t watcher = ::fork();
    if (watcher == 0) {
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
        if (::waitpid(watcher, &raw, WNOHANG) == watcher) {
            ADD_FAILURE() << "inotifywait did not start (scripts/install-deps.sh installs "
                             "inotify-tools): "
                          << test::ReadFile(ready);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    action();
    // The watcher may lag behind: its log is complete once it holds `closes` closes.
    for (int i = 0; i < 1000; ++i) {
        const std::string seen = test::ReadFile(log);
        std::size_t count = 0;
        for (std::size_t at = 0; (at = seen.find("CLOSE\n", at)) != std::string::npos; ++at) {
            ++count;
        }
        if (count >= closes) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
        const std::vector<std::string> events =
            WatchedEvents(input, (work.Path() / "events").string(), 2, [&] { r = Run(args); });
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(events.empty());
        for (const std::string& event : events) {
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
    const std::string fifo = files.WithSeparator() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", files.Path() / "zero");
    const std::string zero = files.WithSeparator() + "zero";
    const std::string newline = files.WithSeparator() + "new\nline";
    GiveFoldersToNobody();
    const auto before = files.Entries();
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Launch launch;
        std::string expected;  // a part of the one line on standard error
        std::string exactly;   // when set: the whole of standard error
    };
    const std::string out = (work.Path() / "listing.txt").string();
    const std::vector<Case> cases = {
        {"missing",
         {files.WithSeparator() + "none.bin", "-o", out},
         {},
         "",
         "tarvil-dump: cannot open " + files.WithSeparator() +
             "none.bin: No such file or directory (error 2)\n"},
        {"folder", {files.Path().string(), "-o", out}, {}, "Is a directory", ""},
        {"a listing larger than the file size limit",
         {huge, "-o", out},
         Launch().LimitFileSize(std::int64_t{1} << 20),
         "",
         "tarvil-dump: listing " + huge + " failed: cannot write " + out +
             ": File too large (error 27)\n"},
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
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        if (!c.exactly.empty()) {
            EXPECT_EQ(r.err, c.exactly);
        }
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
        std::filesystem::remove(out);
        std::vector<std::string> args = {c.input};
        if (c.toFile) {
            args.insert(args.end(), {"-o", out});
        }
        Result r = Run(args, c.launch);
        const bool closedOutput = c.launch.out == Launch::kClosed && !c.toFile;
        EXPECT_EQ(r.status, closedOutput ? 1 : 0) << r.err;
        if (c.launch.err == Launch::kToFile) {
            EXPECT_EQ(r.err, closedOutput ? closedLine + c.input + " (name a file with -o)\n" : "");
        }
        if (c.launch.out == Launch::kToFile) {
            EXPECT_EQ(r.out, kHelloListing);
        }
        EXPECT_EQ(c.toFile ? test::ReadFile(out) : "", c.toFile ? kHelloListing : "");
        EXPECT_EQ(test::ReadFile(writable), content);
        EXPECT_EQ(test::ReadFile(readOnly), content);
        EXPECT_TRUE(temp.Entries().empty());
    }
}

TEST_F(TarvilDump, OutputReplacementKeepsWhatTheUserSetUp) {
    const std::string input = files.Write("hello.txt", "Hello");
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
    auto write = [](const std::filesystem::path& path, unsigned mode) {
        std::filesystem::create_directories(path.parent_path());
        { std::ofstream(path) << "old"; }
        std::filesystem::permissions(path, std::filesystem::perms(mode));
    };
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
             std::filesystem::create_symlink(f / "real" / "target.txt", f / "second");
             std::filesystem::create_symlink("second", f / "out.txt");
         },
         "out.txt",
         "real/target.txt",
         0604,
         {"out.txt", "real", "real/target.txt", "second"}},
        {"a dangling link makes its target",
         [&](const auto& f) {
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
        test::ScratchFolder folder;
        c.setUp(folder.Path());
        test::GiveToNobody(folder.Path());
        GiveFoldersToNobody();
        const std::string out = (folder.Path() / c.out).string();
        Result r = Run({input, "-o", out}, Launch().AsNobody(c.asNobody));
        const std::filesystem::path written = folder.Path() / c.written;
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
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(written)));
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(written).permissions()), c.mode);
        std::vector<std::string> entries;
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
    const std::string firstRow =
        " 00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
        "................\r\n";
    enum class Then { Interrupt, CloseThePipe, InterruptWhileTheReaderWaits };
    for (Then then : {Then::Interrupt, Then::CloseThePipe, Then::InterruptWhileTheReaderWaits}) {
        SCOPED_TRACE(static_cast<int>(then));
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t pid = Start({input}, Launch().Out(pipeFds[1]));
        ::close(pipeFds[1]);
        if (then == Then::InterruptWhileTheReaderWaits) {
            // Nothing is read: the writer fills the pipe and waits for its reader.
            int queued = 0;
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
        EXPECT_EQ(r.status, then == Then::CloseThePipe ? 141 : 130);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(temp.Entries().empty());
        if (then != Then::CloseThePipe) {
            ::close(pipeFds[0]);
        }
    }
}

TEST_F(TarvilDump, InterruptStopsCleanly) {
    std::string input = files.Write("big.bin", "");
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
        ASSERT_TRUE(WaitUntilReading(pid, c.args[0]));
        ::kill(pid, SIGINT);
        Result r = Wait(pid);
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.err, "");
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
    const Case cases[] = {
        {"rows to a file through standard output", false, false, true},
        {"rows on the same terminal", true, false, false},
        {"rows to OUT, standard output the same terminal", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        EXPECT_EQ(shown.find("] 100%") != std::string::npos, c.progress) << shown;
        // The terminal turns LF into CR LF.
        EXPECT_EQ(shown.find("Hello\r\r\n") != std::string::npos, c.rowsOnTheTerminal && !c.toFile)
            << shown;
    }
}

}  // namespace
}  // namespace tarvil
