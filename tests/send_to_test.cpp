/*
 * Checks the desktop entry that puts the program among the system's applications: its text, its
 * icon, its folder, and the writing and removal of the file itself. The first tests call the text
 * and path functions directly; those on the SendToFile fixture work on real files in a scratch
 * folder, some with an injected system fault. Environment variables and injected faults outlast a
 * single call, so the tests put them back or clear them.
 */
#include "shell/send_to.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "platform/posix/desktop_entry.h"
#include "test_support.h"

namespace tarvil {
namespace {

TEST(SendTo, DesktopEntryText) {
    EXPECT_EQ(
        platform::DesktopEntryText(
            {"/usr/local/bin/tarvil", "", "/usr/local/bin", "ShortCut to Tarvil.exe"}, "tarvil"),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Tarvil\n"
        "Comment=ShortCut to Tarvil.exe\n"
        "Exec=\"/usr/local/bin/tarvil\" %f\n"
        "Icon=tarvil\n"
        "Path=/usr/local/bin\n"
        "MimeType=application/octet-stream;\n"
        "NoDisplay=true\n"
        "Terminal=false\n");
}

TEST(SendTo, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        const char* path;
        const char* exec;  // as the Exec line's value reads in the file
    };
    // Two layers of escaping add up. Inside the quotes a backslash goes before $, a double quote,
    // a backquote and a backslash; then each backslash is doubled for the file. So $ comes out
    // behind two backslashes, and one backslash in the path becomes four. A percent sign is
    // doubled instead, because a single one opens a field code such as %f.
    for (Case c :
         {Case{"/opt/my tools/tarvil", "\"/opt/my tools/tarvil\" %f"},
          Case{"/opt/$HOME/t", "\"/opt/\\\\$HOME/t\" %f"},
          Case{"/opt/a\"b/t", "\"/opt/a\\\\\"b/t\" %f"}, Case{"/opt/100%/t", "\"/opt/100%%/t\" %f"},
          Case{"/opt/back\\slash/t", "\"/opt/back\\\\\\\\slash/t\" %f"},
          Case{"/opt/`x`/t", "\"/opt/\\\\`x\\\\`/t\" %f"}}) {
        const std::string text = platform::DesktopEntryText({c.path, "", "/", "d"}, "tarvil");
        // The line ends on both sides make the match cover the whole Exec line, so nothing extra
        // can stand after %f.
        EXPECT_NE(text.find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << text;
    }
}

TEST(SendTo, IconIsTheProgramsOwnWhereItIsInstalledBesideIt) {
    test::ScratchFolder prefix;
    const std::string program = (prefix.Path() / "bin" / "tarvil").string();
    std::filesystem::create_directories(prefix.Path() / "bin");
    (void)prefix.Write("bin/tarvil", "");
    // With no icon under the prefix's share folder yet, a generic icon name is given; the same
    // call gives the program's own name once the file is there.
    EXPECT_EQ(platform::DesktopEntryIcon(program), "application-x-executable");
    std::filesystem::create_directories(prefix.Path() / "share/icons/hicolor/scalable/apps");
    (void)prefix.Write("share/icons/hicolor/scalable/apps/tarvil.svg", "<svg/>");
    EXPECT_EQ(platform::DesktopEntryIcon(program), "tarvil");
}

TEST(SendTo, WorkingDirectoryIsTheProgramsFolder) {
    EXPECT_EQ(WorkingDirectoryOf("/usr/local/bin/tarvil"), "/usr/local/bin");
    EXPECT_EQ(WorkingDirectoryOf("/tarvil"), "/");
}

TEST(SendTo, FolderLookup) {
    // The environment belongs to the whole process, so both values are kept here and put back at
    // the end. A variable that was not set is unset again rather than left empty.
    const auto saved = platform::EnvironmentValue("XDG_DATA_HOME");
    const auto home = platform::EnvironmentValue("HOME");
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(GetSpecialFolderPath(kCsidlSendTo), "/data/home/applications");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the standard says
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(GetSpecialFolderPath(kCsidlSendTo), "/home/someone/.local/share/applications");
    EXPECT_EQ(GetSpecialFolderPath(5), "");
    saved ? ::setenv("XDG_DATA_HOME", saved->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

class SendToFile : public ::testing::Test {
protected:
    // Clearing here, not at the end of a test body, also covers a test that stops early, so no
    // fault carries over to the next one.
    ~SendToFile() override { platform::ClearInjectedFaults(); }
    // The order of these three members matters: dir is built from folder, and path from dir. The
    // applications folder itself is not created here.
    test::ScratchFolder folder;
    std::string dir = (folder.Path() / "applications").string();
    std::string path = SendToShortcutPath(dir);
};

TEST_F(SendToFile, CreatesAValidEntryToTheRunningProgram) {
    EXPECT_EQ(path, dir + "/Tarvil.desktop");
    CreateSendToShortcut(path);  // the folder does not exist yet
    const std::string program = platform::ProgramFilePath();
    // The expected text comes from the same functions that are tested above, so this checks what
    // reaches the file and which values are passed in.
    EXPECT_EQ(test::ReadFile(path),
              platform::DesktopEntryText(
                  {program, "", WorkingDirectoryOf(program), "ShortCut to Tarvil.exe"},
                  platform::DesktopEntryIcon(program)));
    const std::string validate = "desktop-file-validate '" + path + "' >/dev/null 2>&1";
    // The validator is an optional tool: where the shell does not find it, this check is left out
    // and the test can still pass.
    if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(std::system(validate.c_str()), 0);
    }
}

TEST_F(SendToFile, ReplacesAnEntryThatIsThere) {
    std::filesystem::create_directories(dir);
    (void)folder.Write("applications/Tarvil.desktop", "[Desktop Entry]\nExec=/other/copy/tarvil\n");
    CreateSendToShortcut(path);
    EXPECT_NE(test::ReadFile(path).find(platform::ProgramFilePath()), std::string::npos);
    // Exactly one file may remain, so a temporary file or a second entry under another name would
    // fail here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SendToFile, FailedWriteLeavesNothingBehind) {
    for (platform::SysCall call : {platform::SysCall::Write, platform::SysCall::Rename}) {
        platform::InjectFault(call, platform::ErrorCondition::DiskFull);
        EXPECT_THROW(CreateSendToShortcut(path), platform::OsError);
        EXPECT_FALSE(std::filesystem::exists(path));
        // The folder may or may not have been created before the fault struck. If it was, it must
        // be empty, which also rules out a leftover temporary file.
        if (std::filesystem::exists(dir)) {
            EXPECT_TRUE(std::filesystem::is_empty(dir));
        }
    }
}

TEST_F(SendToFile, RemovesTheEntryAndTakesAMissingOneAsRemoved) {
    CreateSendToShortcut(path);
    RemoveSendToShortcut(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NO_THROW(RemoveSendToShortcut(path));  // another copy of the program took it out
}

TEST_F(SendToFile, FailedRemovalThrowsAndLeavesTheEntry) {
    CreateSendToShortcut(path);
    platform::InjectFault(platform::SysCall::Delete, platform::ErrorCondition::AccessDenied);
    try {
        RemoveSendToShortcut(path);
        // Reached when nothing was thrown. It records the failure without leaving the test, so the
        // check that the file is still there runs too.
        ADD_FAILURE() << "a failed removal passed unnoticed";
    } catch (const platform::OsError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "cannot delete " + path + ": " + test::Reason(platform::ErrorCondition::AccessDenied));
    }
    EXPECT_TRUE(std::filesystem::exists(path));
}

#ifndef _WIN32
// A folder's write permission decides deletion on POSIX only.
TEST_F(SendToFile, ReadOnlyFolderKeepsTheEntryAndSaysSo) {
    CreateSendToShortcut(path);
    // Without a further option the call replaces the whole mode, which leaves read and search
    // permission and takes write permission from everyone.
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                 std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    test::GiveToNobody(folder.Path());
    // Root may delete files whatever the folder's mode says, so the removal has to run as an
    // ordinary user for the permission to count.
    test::RunAsOrdinaryUser([&] {
        try {
            RemoveSendToShortcut(path);
            ADD_FAILURE() << "an entry in a read-only folder was said to be removed";
        } catch (const platform::OsError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot delete " + path + ": " +
                          test::Reason(platform::ErrorCondition::AccessDenied));
        }
    });
    EXPECT_TRUE(std::filesystem::exists(path));
    // Write permission is added back so that the entry can be deleted again when the scratch
    // folder is cleared.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}
#endif

}  // namespace
}  // namespace tarvil
