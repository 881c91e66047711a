#include "files/source_intake.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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
    platform::InjectFault(platform::SysCall::Open, EACCES);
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
    if (::geteuid() == 0) {
        platform::InjectFault(platform::SysCall::Open, EACCES);  // root may write anything
    }
    AcceptSourceFile(path, source, tempNames);
    ASSERT_NE(source.WorkCopyName, "");
    EXPECT_EQ(::access(source.WorkCopyName.c_str(), R_OK | W_OK), 0);
    EXPECT_EQ(test::ReadFile(source.WorkCopyName), "read only");
}

TEST_F(SourceIntake, FailedCopyLeavesNoWorkCopy) {
    std::string path = files.Write("x.bin", "content");
    platform::InjectFault(platform::SysCall::Open, EACCES);  // the probe
    platform::InjectFault(platform::SysCall::Copy, ENOSPC);  // the copy: temporary folder full
    AcceptSourceFile(path, source, tempNames);
    EXPECT_EQ(source.SourceFileName, path);
    EXPECT_EQ(source.WorkCopyName, "");
    EXPECT_TRUE(temp.Entries().empty());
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
