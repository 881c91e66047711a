#include "files/source_intake.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "files/temp_names.h"
#include "platform/fault_injection.h"
#include "test_support.h"

namespace tarvil {
namespace {

class SourceIntake : public ::testing::Test {
protected:
    SourceIntake() : tempNames(77) { tempNames.TempDir = temp.WithSeparator(); }
    ~SourceIntake() override { platform::ClearInjectedFaults(); }

    test::ScratchFolder temp;
    test::ScratchFolder files;
    TempNames tempNames;
    SourceFiles source;
};

TEST_F(SourceIntake, WritableFileIsListedInPlace) {
    std::string path = files.Write("a.bin", "abc");
    AcceptSourceFile(path, source, tempNames);
    EXPECT_EQ(source.SourceFileName, path);
    EXPECT_EQ(source.WorkCopyName, "");
    EXPECT_EQ(tempNames.TempSerial, 0);
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(SourceIntake, FileThatFailsTheProbeIsCopied) {
    std::string path = files.Write("locked.bin", "locked content");
    // As when another program holds the file without sharing write access.
    platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
    AcceptSourceFile(path, source, tempNames);
    EXPECT_EQ(source.SourceFileName, path);
    EXPECT_EQ(source.WorkCopyName, temp.WithSeparator() + "~TVL00077001.TMP");
    EXPECT_EQ(test::ReadFile(source.WorkCopyName), "locked content");
    struct stat st {};
    ASSERT_EQ(::stat(source.WorkCopyName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SourceIntake, ReadOnlyFileIsCopiedToAWritableCopy) {
    std::string path = files.Write("ro.bin", "read only");
    ::chmod(path.c_str(), 0444);
    test::GiveToNobody(files.Path());
    test::GiveToNobody(temp.Path());
    test::RunAsOrdinaryUser([&] {
        AcceptSourceFile(path, source, tempNames);
        ASSERT_NE(source.WorkCopyName, "");
        EXPECT_EQ(::access(source.WorkCopyName.c_str(), R_OK | W_OK), 0);
        EXPECT_EQ(test::ReadFile(source.WorkCopyName), "read only");
    });
}

TEST_F(SourceIntake, NothingButARegularFileIsProbedOrCopied) {
    // A probe would open a device (which can set it going), a copy would wait on a FIFO for a
    // writer: both are left to the listing run, which refuses them.
    const std::string fifo = files.WithSeparator() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/null"), fifo}) {
        SCOPED_TRACE(path);
        platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);  // any probe fails
        AcceptSourceFile(path, source, tempNames);
        EXPECT_EQ(source.SourceFileName, path);
        EXPECT_EQ(source.WorkCopyName, "");
        EXPECT_EQ(tempNames.TempSerial, 0);  // no copy was begun
        platform::ClearInjectedFaults();
    }
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(SourceIntake, FailedCopyNamesBothCausesAndLeavesNoWorkCopy) {
    const std::string path = files.Write("ro.bin", "content");
    ::chmod(path.c_str(), 0444);
    const std::string unreadable = files.Write("unreadable.bin", "secret");
    ::chmod(unreadable.c_str(), 0);
    test::ScratchFolder rootsOnly;  // a temporary folder an ordinary user may not write
    ::chmod(rootsOnly.Path().c_str(), 0555);
    test::GiveToNobody(files.Path());
    test::GiveToNobody(temp.Path());
    const std::string cannotOpen = "cannot open " + path +
                                   " for writing: Permission denied (error 13), and its copy into "
                                   "the temporary folder failed: ";
    struct Case {
        const char* name;
        std::string file;
        std::string tempDir;
        std::optional<platform::SysCall> fault;  // besides the failing probe
        std::string message;                     // empty: no error here, the run reports
    };
    const Case cases[] = {
        {"temporary folder full", path, temp.WithSeparator(), platform::SysCall::Copy,
         cannotOpen + "cannot write " + temp.WithSeparator() +
             "~TVL00077001.TMP: No space left on device (error 28)"},
        {"temporary folder missing", path, "/nonexistent/tarvil/", std::nullopt,
         cannotOpen +
             "cannot create /nonexistent/tarvil/~TVL00077001.TMP: No such file or directory "
             "(error 2)"},
        {"temporary folder not writable", path, rootsOnly.WithSeparator(), std::nullopt,
         cannotOpen + "cannot create " + rootsOnly.WithSeparator() +
             "~TVL00077001.TMP: Permission denied (error 13)"},
        {"the file cannot even be read", unreadable, temp.WithSeparator(), std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RunAsOrdinaryUser([&] {
            TempNames names(77);
            names.TempDir = c.tempDir;
            SourceFiles taken;
            if (c.fault) {
                platform::InjectFault(*c.fault, platform::ErrorCondition::DiskFull);
            }
            try {
                AcceptSourceFile(c.file, taken, names);
                EXPECT_EQ(c.message, "") << "no error";
                EXPECT_EQ(taken.SourceFileName, c.file);  // the run's open says why
            } catch (const WorkCopyError& error) {
                EXPECT_EQ(std::string(error.what()), c.message);
                EXPECT_EQ(error.Path(), c.file);
                EXPECT_EQ(taken.SourceFileName, "");  // nothing is pending
            }
            EXPECT_EQ(taken.WorkCopyName, "");
            platform::ClearInjectedFaults();
        });
        EXPECT_TRUE(temp.Entries().empty());
        EXPECT_TRUE(rootsOnly.Entries().empty());
    }
}

TEST_F(SourceIntake, CommandLine) {
    std::string existing = files.Write("has blanks.bin", "x");
    std::string folder = files.Path().string();
    std::string missing = files.WithSeparator() + "NONE.BIN";
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> warning;
        std::string pending;
    };
    const Case cases[] = {
        {{}, std::nullopt, ""},
        {{existing}, std::nullopt, existing},
        {{existing, existing}, "There is too many parameters.", ""},
        {{missing}, missing + " is not exist.", ""},
        {{folder}, folder + " is not exist.", ""},
        {{"relative/none"}, "relative/none is not exist.", ""},
        {{"/dev/null"}, "/dev/null is not a regular file.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        SourceFiles taken;
        EXPECT_EQ(TakeCommandLineFile(c.arguments, taken, tempNames), c.warning);
        EXPECT_EQ(taken.SourceFileName, c.pending);
        EXPECT_EQ(taken.WorkCopyName, "");
    }
}

}  // namespace
}  // namespace tarvil
