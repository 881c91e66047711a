#include "files/source_intake.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "files/temp_names.h"
#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    EXPECT_EQ(source.WorkCopyName(), "");
    EXPECT_EQ(tempNames.TempSerial, 0);
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(SourceIntake, FileThatFailsTheProbeIsCopied) {
    std::string path = files.Write("locked.bin", "locked content");
    // As when another program holds the file without sharing write access.
    platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
    AcceptSourceFile(path, source, tempNames);
    EXPECT_EQ(source.SourceFileName, path);
    EXPECT_EQ(source.WorkCopyName(), temp.WithSeparator() + "~TVL00077001.TMP");
    EXPECT_EQ(test::ReadFile(source.WorkCopyName()), "locked content");
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(source.WorkCopyName().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

TEST_F(SourceIntake, TheWorkCopyIsOwnedUntilTheRunTakesIt) {
    std::string path = files.Write("locked.bin", "locked content");
    platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
    std::string copy;
    {
        SourceFiles taken;
        AcceptSourceFile(path, taken, tempNames);
        copy = taken.WorkCopyName();
        EXPECT_EQ(taken.ListedName(), copy);
        // Handed on, the copy goes with its owner and stays where it is.
        SourceFiles handedOn = std::move(taken);
        EXPECT_EQ(handedOn.WorkCopyName(), copy);
        EXPECT_TRUE(std::filesystem::exists(copy));
    }
    // A work copy that no run took (the program ended first) is deleted with its owner.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(temp.Entries().empty());
    EXPECT_EQ(test::ReadFile(path), "locked content");
}

TEST_F(SourceIntake, ReadOnlyFileIsListedInPlaceOrFromAWritableCopy) {
    // On POSIX the listing reads alone, so a file that an ordinary user may read is listed in
    // place; on Windows the listing's read-write open fails, and the copy is writable.
    std::string path = files.Write("ro.bin", "read only");
    test::MakeReadOnly(path);
    test::GiveToNobody(files.Path());
    test::GiveToNobody(temp.Path());
    test::RunAsOrdinaryUser([&] {
        AcceptSourceFile(path, source, tempNames);
        EXPECT_EQ(source.SourceFileName, path);
#ifdef _WIN32
        ASSERT_NE(source.WorkCopyName(), "");
        EXPECT_NO_THROW((void)platform::File::OpenExisting(source.WorkCopyName()));
        EXPECT_EQ(test::ReadFile(source.WorkCopyName()), "read only");
#else
        EXPECT_EQ(source.WorkCopyName(), "");
        EXPECT_EQ(tempNames.TempSerial, 0);
        EXPECT_NO_THROW((void)platform::File::OpenExisting(path));
#endif
    });
#ifndef _WIN32
    EXPECT_TRUE(temp.Entries().empty());
#endif
}

TEST_F(SourceIntake, NothingButARegularFileIsProbedOrCopied) {
    // A probe would open a device (which can set it going), a copy would wait on a FIFO for a
    // writer: both are left to the listing run, which refuses them.
#ifdef _WIN32
    const std::vector<std::string> devices = {"NUL", files.WithSeparator() + "NUL.bin"};
#else
    const std::string fifo = files.WithSeparator() + "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> devices = {"/dev/null", fifo};
#endif
    for (const std::string& path : devices) {
        SCOPED_TRACE(path);
        // Any probe fails.
        platform::InjectFault(platform::SysCall::Open, platform::ErrorCondition::AccessDenied);
        AcceptSourceFile(path, source, tempNames);
        EXPECT_EQ(source.SourceFileName, path);
        EXPECT_EQ(source.WorkCopyName(), "");
        EXPECT_EQ(tempNames.TempSerial, 0);  // no copy was begun
        platform::ClearInjectedFaults();
    }
    EXPECT_TRUE(temp.Entries().empty());
}

TEST_F(SourceIntake, FailedCopyNamesBothCausesAndLeavesNoWorkCopy) {
    // The probe is made to fail as a file held by another program fails it on Windows.
    const std::string path = files.Write("held.bin", "content");
    const std::string missingFolder = files.WithSeparator() + "none" +
                                      static_cast<char>(std::filesystem::path::preferred_separator);
    test::GiveToNobody(files.Path());
    test::GiveToNobody(temp.Path());
    const std::string cannotOpen = "cannot open " + path + " " +
                                   std::string(platform::ListingAccessText()) + ": " +
                                   test::Reason(platform::ErrorCondition::AccessDenied) +
                                   ", and its copy into the temporary folder failed: ";
    // What the system says when a file is made in a folder that is not there.
    std::string noFolder;
    try {
        (void)platform::File::CreateNew(missingFolder + "~TVL00077001.TMP");
    } catch (const platform::OsError& error) {
        noFolder = error.what();
    }
    ASSERT_NE(noFolder, "");
    struct Case {
        const char* name;
        std::string file;
        std::string tempDir;
        std::optional<platform::SysCall> fault;  // besides the failing probe
        std::string message;                     // empty: no error here, the run reports
    };
    std::vector<Case> cases = {
        {"temporary folder full", path, temp.WithSeparator(), platform::SysCall::Copy,
         cannotOpen + "cannot write " + temp.WithSeparator() +
             "~TVL00077001.TMP: " + test::Reason(platform::ErrorCondition::DiskFull)},
        {"temporary folder missing", path, missingFolder, std::nullopt, cannotOpen + noFolder},
    };
#ifndef _WIN32
    // Folders and files that an ordinary user may not use at all: POSIX modes.
    const std::string unreadable = files.Write("unreadable.bin", "secret");
    ::chmod(unreadable.c_str(), 0);
    test::ScratchFolder rootsOnly;  // a temporary folder an ordinary user may not write
    ::chmod(rootsOnly.Path().c_str(), 0555);
    test::GiveToNobody(files.Path());
    cases.push_back({"temporary folder not writable", path, rootsOnly.WithSeparator(), std::nullopt,
                     cannotOpen + "cannot create " + rootsOnly.WithSeparator() +
                         "~TVL00077001.TMP: Permission denied (error 13)"});
    // The file's own reason counts, whatever the temporary folder is like: no copy is begun.
    cases.push_back(
        {"the file cannot even be read", unreadable, temp.WithSeparator(), std::nullopt, ""});
    cases.push_back({"the file cannot even be read, temporary folder missing", unreadable,
                     missingFolder, std::nullopt, ""});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RunAsOrdinaryUser([&] {
            TempNames names(77);
            names.TempDir = c.tempDir;
            SourceFiles taken;
            if (c.file == path) {
                platform::InjectFault(platform::SysCall::Open,
                                      platform::ErrorCondition::AccessDenied);
            }
            if (c.fault) {
                platform::InjectFault(*c.fault, platform::ErrorCondition::DiskFull);
            }
            try {
                AcceptSourceFile(c.file, taken, names);
                EXPECT_EQ(c.message, "") << "no error";
                EXPECT_EQ(taken.SourceFileName, c.file);  // the run's open says why
                EXPECT_EQ(names.TempSerial, 0);           // and no copy was begun
            } catch (const WorkCopyError& error) {
                EXPECT_EQ(std::string(error.what()), c.message);
                EXPECT_EQ(error.Path(), c.file);
                EXPECT_EQ(taken.SourceFileName, "");  // nothing is pending
            }
            EXPECT_EQ(taken.WorkCopyName(), "");
            platform::ClearInjectedFaults();
        });
        EXPECT_TRUE(temp.Entries().empty());
#ifndef _WIN32
        EXPECT_TRUE(rootsOnly.Entries().empty());
#endif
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
        // One line whatever the name holds.
        {{"two\nlines"}, "$'two\\nlines' is not exist.", ""},
#ifdef _WIN32
        {{"NUL"}, "NUL is not a regular file.", ""},
#else
        {{"/dev/null"}, "/dev/null is not a regular file.", ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        SourceFiles taken;
        EXPECT_EQ(TakeCommandLineFile(c.arguments, taken, tempNames), c.warning);
        EXPECT_EQ(taken.SourceFileName, c.pending);
        EXPECT_EQ(taken.WorkCopyName(), "");
    }
}

}  // namespace
}  // namespace tarvil
