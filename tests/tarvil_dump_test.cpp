// Runs the built tarvil-dump as a user would and checks what it writes and leaves behind.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace tarvil {
namespace {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// How a run is started. The standard streams go to the fixture's files unless told otherwise.
struct Launch {
    static constexpr int kToFile = -2;
    static constexpr int kClosed = -1;

    std::vector<std::string> env;  // the first setting of a name counts
    bool asNobody = false;         // run as the ordinary user nobody (where the tests may)
    std::string cwd;               // empty: the test's own
    bool closeInput = false;
    int out = kToFile;  // kToFile, kClosed or a descriptor to pass on
    int err = kToFile;

    Launch& Env(std::vector<std::string> settings) {
        env = std::move(settings);
        return *this;
    }
    Launch& AsNobody(bool yes = true) {
        asNobody = yes;
        return *this;
    }
    Launch& In(std::string folder) {
        cwd = std::move(folder);
        return *this;
    }
    Launch& CloseInput() {
        closeInput = true;
        return *this;
    }
    Launch& Out(int fd) {
        out = fd;
        return *this;
    }
    Launch& Err(int fd) {
        err = fd;
        return *this;
    }
};

class TarvilDump : public ::testing::Test {
protected:
    // Starts tarvil-dump with `args`, TEMP set to the scratch temporary folder.
    pid_t Start(const std::vector<std::string>& args, const Launch& launch = {}) {
        const bool asNobody = launch.asNobody && test::CanBecomeNobody();
        std::vector<std::string> argv = {asNobody ? ProgramForNobody() : TARVIL_DUMP_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envp = launch.env;
        envp.push_back("TEMP=" + temp.Path().string());
        envp.push_back("PATH=/usr/bin:/bin");
        std::vector<char*> argvp, envpp;
        for (auto& a : argv)
            argvp.push_back(a.data());
        for (auto& e : envp)
            envpp.push_back(e.data());
        argvp.push_back(nullptr);
        envpp.push_back(nullptr);
        outPath = (work.Path() / "stdout").string();
        errPath = (work.Path() / "stderr").string();
        ::unlink(outPath.c_str());  // a stream passed on leaves no file: nothing stale is read
        ::unlink(errPath.c_str());
        // Everything the child needs is made before the fork; the child only places descriptors.
        auto prepare = [](int which, const std::string& path) {
            if (which == Launch::kToFile) {
                int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
                ::close(fd);
                return high;
            }
            return which == Launch::kClosed ? -1 : ::fcntl(which, F_DUPFD_CLOEXEC, 10);
        };
        const int outFd = prepare(launch.out, outPath);
        const int errFd = prepare(launch.err, errPath);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto place = [](int fd, int target) {
                if (fd < 0) {
                    ::close(target);
                } else {
                    ::dup2(fd, target);
                }
            };
            place(outFd, 1);
            place(errFd, 2);
            if (launch.closeInput) {
                ::close(0);
            }
            if (!launch.cwd.empty() && ::chdir(launch.cwd.c_str()) != 0) {
                ::_exit(126);
            }
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(test::kNobody) != 0 ||
                             ::setuid(test::kNobody) != 0)) {
                ::_exit(125);
            }
            ::execve(argvp[0], argvp.data(), envpp.data());
            ::_exit(127);
        }
        for (int fd : {outFd, errFd}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        EXPECT_GT(pid, 0);
        return pid;
    }
    // Waits for the run to end; one that takes longer than `seconds` is killed and fails.
    Result Wait(pid_t pid, int seconds = 60) {
        int raw = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (::waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "tarvil-dump did not end within " << seconds << " s";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &raw, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        r.out = test::ReadFile(outPath);
        r.err = test::ReadFile(errPath);
        return r;
    }
    Result Run(const std::vector<std::string>& args, const Launch& launch = {}) {
        return Wait(Start(args, launch));
    }
    // Lets nobody use the scratch folders (and run the program) in the runs that ask for it.
    void GiveFoldersToNobody() {
        for (const test::ScratchFolder* folder : {&temp, &files, &work}) {
            test::GiveToNobody(folder->Path());
        }
    }
    // A copy of the program that nobody may run: the build folder may lie where only its
    // owner can reach it.
    std::string ProgramForNobody() {
        const auto copy = bin.Path() / "tarvil-dump";
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy_file(TARVIL_DUMP_PATH, copy);
            std::filesystem::permissions(copy, std::filesystem::perms(0755));
            ::chmod(bin.Path().c_str(), 0755);
        }
        return copy.string();
    }

    test::ScratchFolder temp;
    test::ScratchFolder files;
    test::ScratchFolder work;
    test::ScratchFolder bin;
    std::string outPath, errPath;
};

const std::string kHelloListing =
    " 00000000  48 65 6C 6C 6F                                    Hello\r\n";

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
    Result r = Run({input}, Launch().Env({"LC_ALL=ja_JP.UTF-8"}));
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\xA0\r\n"
        " 00000010  A0 42                                              B\r\n");
    r = Run({input}, Launch().Env({"LC_ALL=C"}));
    EXPECT_EQ(r.out.substr(59, 18), "  AAAAAAAAAAAAAAA\x82");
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
    // A read-only file is listed from its work copy by an ordinary user, in place by root; a
    // file under /proc reports no size but is read to its end either way.
    const std::string readOnly = files.Write("ro.txt", "Hello");
    ::chmod(readOnly.c_str(), 0444);
    const std::string version = test::ReadFile("/proc/version");
    ASSERT_FALSE(version.empty());
    const std::string regular = files.Write("version", version);
    const std::string versionListing = Run({regular}).out;
    ASSERT_NE(versionListing.find("Linux"), std::string::npos) << versionListing;
    GiveFoldersToNobody();
    for (bool asNobody : {false, true}) {
        SCOPED_TRACE(asNobody ? "as nobody" : "as this user");
        Result r = Run({readOnly}, Launch().AsNobody(asNobody));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kHelloListing);
        r = Run({"/proc/version"}, Launch().AsNobody(asNobody));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, versionListing);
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
    test::ScratchFolder rootsOnly;  // a temporary folder that an ordinary user may not write
    ::chmod(rootsOnly.Path().c_str(), 0555);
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
    const std::string kCopyFailed = "cannot open " + readOnly +
                                    " for writing: Permission denied (error 13), and its copy "
                                    "into the temporary folder failed: cannot create ";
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
        {"read-only file, temporary folder missing (ordinary user)",
         {readOnly, "-o", out},
         Launch().Env({"TEMP=/nonexistent/tarvil"}).AsNobody(),
         kCopyFailed + "/nonexistent/tarvil/~TVL",
         ""},
        {"read-only file, temporary folder not writable (ordinary user)",
         {readOnly, "-o", out},
         Launch().Env({"TEMP=" + rootsOnly.Path().string()}).AsNobody(),
         kCopyFailed + rootsOnly.WithSeparator() + "~TVL",
         ""},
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
        if (c.name.find("temporary folder") != std::string::npos) {
            EXPECT_NE(r.err.find(c.launch.env[0].find("/nonexistent") != std::string::npos
                                     ? "No such file or directory (error 2)"
                                     : "Permission denied (error 13)"),
                      std::string::npos)
                << r.err;
        }
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_TRUE(rootsOnly.Entries().empty());
        EXPECT_EQ(files.Entries(), before);
    }
    EXPECT_EQ(test::ReadFile(readOnly), "read only");
}

TEST_F(TarvilDump, ClosedStandardStreamsNeverReceiveTheListing) {
    // A closed descriptor would be taken by the next file opened: the input itself (opened for
    // reading and writing) or its work copy, which then received the listing.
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

// Waits until `fd` has something to read, for up to `seconds`.
bool Readable(int fd, int seconds) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, seconds * 1000) == 1;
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

// Waits until the run has the file open.
bool WaitUntilReading(pid_t pid, const std::string& input) {
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            if (std::filesystem::read_symlink(fd.path(), ec) == input) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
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
        {"from a work copy (ordinary user)", {readOnly}, Launch().AsNobody()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t pid = Start(c.args, c.launch);
        ASSERT_TRUE(WaitUntilReading(pid, c.args[0]) || c.launch.asNobody);
        if (c.launch.asNobody) {
            // The work copy is made first; the listing reads the copy.
            for (int i = 0; i < 4000 && temp.Entries().empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ::kill(pid, SIGINT);
        Result r = Wait(pid);
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::ReadFile(out), "keep");
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_EQ(files.Entries(), (std::vector<std::string>{"big.bin", "out.txt", "ro.bin"}));
    }
}

// A pseudo-terminal for the runs to write to, as a terminal window would show them.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            // Kept open here, so what the run wrote can still be read after it ended.
            slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        ::close(slave_);
        ::close(master_);
    }
    [[nodiscard]] int Slave() const { return slave_; }
    [[nodiscard]] std::string Shown() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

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

TEST_F(TarvilDump, UsageAndHelp) {
    Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: tarvil-dump FILE [-o OUT] [-e NAME]"), std::string::npos);
    EXPECT_NE(r.out.find("--list-encodings"), std::string::npos);
    EXPECT_NE(r.out.find("Ctrl+C"), std::string::npos);
    EXPECT_EQ(r.err, "");
    // Help comes first wherever it stands before "--", and nothing is listed then.
    r = Run({"missing", "-h", "-x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: tarvil-dump FILE [-o OUT]"), std::string::npos);
    EXPECT_EQ(r.err, "");
    struct Refused {
        std::vector<std::string> args;
        const char* err;
    };
    const Refused refusals[] = {
        {{}, "tarvil-dump: no FILE given\nTry 'tarvil-dump --help'.\n"},
        {{"a", "b"}, "tarvil-dump: only one FILE can be listed\n"},
        {{"a", "-o"}, "tarvil-dump: -o needs a file name\n"},
        {{"-x", "--help"}, "tarvil-dump: unknown option -x\nTry 'tarvil-dump --help'.\n"},
        {{"--", "-h"}, nullptr},  // a file named -h: listed, so refused as missing (status 1)
    };
    for (const Refused& c : refusals) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        r = Run(c.args);
        if (c.err == nullptr) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // Every message stays one line, whatever the argument holds.
    r = Run({"-\nx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tarvil-dump: unknown option $'-\\nx'");
}

}  // namespace
}  // namespace tarvil
