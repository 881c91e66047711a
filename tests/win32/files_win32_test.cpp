// What the files and the platform layer do on Windows alone: the temporary folder from TEMP or
// the current directory, CREATE_NEW on a taken name, devices, and the read-only attribute.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/temp_names.h"
#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "test_support.h"
#include "test_support_win32.h"

namespace tarvil {
namespace {

using test::CurrentDirectorySetting;
using test::EnvironmentSetting;

// Each call resolves a fresh TempNames, so a case sees TEMP and the current directory as they are
// at that moment. The number given to the constructor shows only in file names, not in TempDir.
std::string TempDirFromEnvironment() {
    TempNames names(1);
    names.ResolveFromEnvironment();
    return names.TempDir;
}

TEST(WindowsTempFolder, TempElseTheCurrentDirectory) {
    test::ScratchFolder folder;
    const std::string work = folder.Path().string();
    // Declared after `folder` and so destroyed before it: Windows will not remove a folder while
    // it is a process's current directory.
    CurrentDirectorySetting current(work);
    // TMPDIR is not Windows's: it never counts.
    EnvironmentSetting tmpdir("TMPDIR", "C:\\elsewhere");
    struct Case {
        const char* name;
        // nullopt leaves TEMP unset, which is a different case from a TEMP that is set but empty.
        std::optional<std::string> temp;
        std::string expected;
    };
    // Each result ends in exactly one backslash: "C:\TEMP" gains one and "C:\TEMP\" keeps its own.
    // An empty TEMP counts as a missing one, so both give the current directory.
    const Case cases[] = {
        {"TEMP", "C:\\TEMP", "C:\\TEMP\\"},
        {"TEMP with its backslash", "C:\\TEMP\\", "C:\\TEMP\\"},
        {"TEMP empty", "", work + "\\"},
        {"TEMP missing", std::nullopt, work + "\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentSetting temp("TEMP", c.temp);
        EXPECT_EQ(TempDirFromEnvironment(), c.expected);
    }
    // A drive's root folder keeps its one backslash.
    EnvironmentSetting temp("TEMP", std::nullopt);
    CurrentDirectorySetting root("C:\\");
    EXPECT_EQ(TempDirFromEnvironment(), "C:\\");
}

TEST(WindowsTempFolder, TemporaryFilesGoToTheCurrentDirectoryWithoutTemp) {
    test::ScratchFolder folder;
    CurrentDirectorySetting current(folder.Path().string());
    EnvironmentSetting temp("TEMP", std::nullopt);
    TempNames names(4321);
    names.ResolveFromEnvironment();
    {
        // The name is "~TVL", the number 4321 padded to five digits, a three-digit serial and the
        // extension. The block ends the object's life, so the check after it sees whether the file
        // went with it.
        platform::TemporaryFile file = names.CreateTempFile("TMP");
        EXPECT_EQ(file.Path(), folder.WithSeparator() + "~TVL04321001.TMP");
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"~TVL04321001.TMP"});
    }
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(WindowsFiles, CreateNewRefusesATakenName) {
    test::ScratchFolder folder;
    const std::string taken = folder.Write("taken.TMP", "someone else's");
    // A taken name gives an empty optional, not an exception, and the content read next shows that
    // the file was not truncated on the way.
    EXPECT_FALSE(platform::File::CreateNew(taken));
    EXPECT_EQ(test::ReadFile(taken), "someone else's");
    // A device answers for any name of its own, with any extension, in any folder.
    for (const std::string& device : {std::string("NUL"), folder.WithSeparator() + "NUL.TMP"}) {
        SCOPED_TRACE(device);
        EXPECT_FALSE(platform::File::CreateNew(device));
    }
    // Still the one entry: the refused device names left no file behind either.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"taken.TMP"});
    std::optional<platform::File> fresh = platform::File::CreateNew(folder.WithSeparator() + "new");
    ASSERT_TRUE(fresh);
    fresh->WriteAll("x", 1);
    fresh->Close();
    EXPECT_EQ(test::ReadFile(folder.Path() / "new"), "x");
}

TEST(WindowsFiles, DevicesAreNoRegularFiles) {
    test::ScratchFolder folder;
    const std::string file = folder.Write("file", "x");
    for (const std::string& device :
         {std::string("NUL"), std::string("nul"), folder.WithSeparator() + "NUL.txt"}) {
        SCOPED_TRACE(device);
        // A device is special and not regular, but the two questions are not opposites: the folder
        // further down is neither.
        EXPECT_TRUE(platform::IsSpecialFile(device));
        EXPECT_FALSE(platform::IsRegularFile(device));
        EXPECT_THROW((void)platform::File::OpenExisting(device), platform::NotRegularFile);
        EXPECT_THROW(platform::ReplaceFileContents(device, "x"), platform::NotRegularFile);
    }
    EXPECT_TRUE(platform::IsRegularFile(file));
    EXPECT_FALSE(platform::IsSpecialFile(file));
    EXPECT_FALSE(platform::IsRegularFile(folder.Path().string()));
    EXPECT_FALSE(platform::IsSpecialFile(folder.Path().string()));
    // Caught by hand because the code counts as well as the type: a folder must give the system's
    // own number for IsAFolder, and not the NotRegularFile that devices give.
    try {
        (void)platform::File::OpenExisting(folder.Path().string());
        ADD_FAILURE() << "a folder was opened as a file";
    } catch (const platform::OsError& error) {
        EXPECT_EQ(error.code().value(),
                  platform::SystemErrorCode(platform::ErrorCondition::IsAFolder));
    }
}

TEST(WindowsFiles, ReadOnlyAttributeIsHonoured) {
    // The tests run as an ordinary user (scripts/wine-run.sh): as root, Wine would open the file.
    test::ScratchFolder folder;
    const std::string path = folder.Write("ro.bin", "read only");
    test::MakeReadOnly(path);
    // Without the attribute the open below would succeed and say nothing about read-only files, so
    // the test stops here.
    ASSERT_NE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    try {
        (void)platform::File::OpenExisting(path);
        ADD_FAILURE() << "a read-only file was opened for writing";
    } catch (const platform::OsError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "cannot open " + path + ": " + test::Reason(platform::ErrorCondition::AccessDenied));
    }
    // The attribute bars writing only. OpenExisting fails on it because it opens for writing too,
    // while OpenForReading goes through.
    EXPECT_NO_THROW((void)platform::File::OpenForReading(path));
}

}  // namespace
}  // namespace tarvil
