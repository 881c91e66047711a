// Runs the built tarvil-dump as a user would and checks what it writes and leaves behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace tarvil {
namespace {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

class TarvilDump : public ::testing::Test {
protected:
    // Starts tarvil-dump with `args`, TEMP set to the scratch temporary folder.
    pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {TARVIL_DUMP_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envp = env;  // the first setting of a name counts
        envp.push_back("TEMP=" + temp.Path().string());
        envp.push_back("PATH=/usr/bin:/bin");
        std::vector<char*> argvp, envpp;
        for (auto& a : argv)
            argvp.push_back(a.data());
        for (auto& e : envp)
            envpp.push_back(e.data());
        argvp.push_back(nullptr);
        envpp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        outPath = (work.Path() / "stdout").string();
        errPath = (work.Path() / "stderr").string();
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, argvp[0], &actions, nullptr, argvp.data(), envpp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    Result Wait(pid_t pid) {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        r.out = test::ReadFile(outPath);
        r.err = test::ReadFile(errPath);
        return r;
    }
    Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return Wait(Start(args, env));
    }

    test::ScratchFolder temp;
    test::ScratchFolder files;
    test::ScratchFolder work;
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
    Result r = Run({input}, {"LC_ALL=ja_JP.UTF-8"});
    EXPECT_EQ(
        r.out,
        " 00000000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 82  AAAAAAAAAAAAAAA\x82\xA0\r\n"
        " 00000010  A0 42                                              B\r\n");
    r = Run({input}, {"LC_ALL=C"});
    EXPECT_EQ(r.out.substr(59, 18), "  AAAAAAAAAAAAAAA\x82");
}

TEST_F(TarvilDump, ReadOnlyFileIsListed) {
    std::string input = files.Write("ro.txt", "Hello");
    ::chmod(input.c_str(), 0444);
    Result r = Run({input});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHelloListing);
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(TarvilDump, ErrorsPrintOneLineAndLeaveNothingBehind) {
    std::string huge = files.Write("huge.bin", "");
    ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{3} << 30), 0);
    std::string small = files.Write("small.bin", "abc");
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string expected;  // a part of the one line on standard error
    };
    const std::string out = (work.Path() / "listing.txt").string();
    const std::vector<Case> cases = {
        {"missing",
         {files.WithSeparator() + "none.bin", "-o", out},
         {},
         "cannot open " + files.WithSeparator() + "none.bin: No such file or directory"},
        {"folder", {files.Path().string(), "-o", out}, {}, "Is a directory"},
        {"too large", {huge, "-o", out}, {}, "3221225472 bytes long, and only files below 2 GiB"},
        {"temporary folder missing",
         {small, "-o", out},
         {"TEMP=/nonexistent/tarvil"},
         "cannot create /nonexistent/tarvil/~TVL"},
        {"output folder missing",
         {small, "-o", "/nonexistent/out.txt"},
         {},
         "/nonexistent/out.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Run(c.args, c.env);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("tarvil-dump: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(temp.Entries().empty());
    }
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"huge.bin", "small.bin"}));
}

TEST_F(TarvilDump, InterruptStopsCleanly) {
    std::string input = files.Write("big.bin", "");
    ASSERT_EQ(::truncate(input.c_str(), std::int64_t{1} << 30), 0);
    std::string out = files.Write("out.txt", "keep");
    pid_t pid = Start({input, "-o", out});
    // Wait until the run has the file open, then press Ctrl+C.
    bool reading = false;
    for (int i = 0; i < 2000 && !reading; ++i) {
        std::error_code ec;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            if (std::filesystem::read_symlink(fd.path(), ec) == input) {
                reading = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(reading);
    ::kill(pid, SIGINT);
    Result r = Wait(pid);
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(test::ReadFile(out), "keep");
    EXPECT_TRUE(temp.Entries().empty());
    EXPECT_EQ(files.Entries(), (std::vector<std::string>{"big.bin", "out.txt"}));
}

TEST_F(TarvilDump, UsageAndHelp) {
    Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage: tarvil-dump FILE [-o OUT]"), std::string::npos);
    EXPECT_NE(r.out.find("Ctrl+C"), std::string::npos);
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"a", "b"}).status, 2);
    EXPECT_EQ(Run({"a", "-o"}).status, 2);
}

}  // namespace
}  // namespace tarvil
