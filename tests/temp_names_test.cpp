/*
 * Checks how temporary file names are built and how the files behind them are created.
 * ResolveTempDir settles the folder, MakeTempName joins the folder, the instance number and the
 * next serial into a name that is not taken, and CreateTempFile creates a file under such a name
 * and returns its owner. Tests that need names point TempDir at a scratch folder, trailing
 * separator included, before they ask for one. Tests that inject faults clear them before they
 * end.
 */
#include "files/temp_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvil {
namespace {

TEST(TempNames, FolderRules) {
    struct Case {
        std::optional<std::string> temp;
        std::optional<std::string> tmpdir;
        std::string expected;
    };
    // The columns are TEMP, TMPDIR and the result. The third argument below, "/tmp", is used when
    // both are missing or empty, and a separator is added where the text does not end in one.
    const Case cases[] = {
        {"/var/tmp/x", std::nullopt, "/var/tmp/x/"},
        {"/var/tmp/x/", std::nullopt, "/var/tmp/x/"},
        {"relative dir", std::nullopt, "relative dir/"},  // used as read, not expanded
        {"", "/scratch", "/scratch/"},                    // empty TEMP counts as missing
        {std::nullopt, "/scratch/", "/scratch/"},
        {std::nullopt, "", "/tmp/"},
        {std::nullopt, std::nullopt, "/tmp/"},
        {std::string(300, 'a'), std::nullopt, std::string(300, 'a') + "/"},  // read in full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ResolveTempDir(c.temp, c.tmpdir, "/tmp", '/'), c.expected);
    }
    // The Windows rule: the current directory, a drive root keeping its one backslash.
    EXPECT_EQ(ResolveTempDir(std::nullopt, std::nullopt, "C:\\WORK", '\\'), "C:\\WORK\\");
    EXPECT_EQ(ResolveTempDir(std::nullopt, std::nullopt, "C:\\", '\\'), "C:\\");
    // Even an empty fallback gives a lone separator, never an empty string.
    EXPECT_EQ(ResolveTempDir(std::nullopt, std::nullopt, "", '\\'), "\\");
}

TEST(TempNames, NameFormat) {
    struct Case {
        std::int32_t instance;
        int serialBefore;
        std::string name;
    };
    // The instance is padded with zeros to five digits and the serial to three, and longer numbers
    // are not cut: 1234 after serial 999 gives 01234 and 1000. The sign is dropped, so -77 becomes
    // 00077.
    const Case cases[] = {
        {1234, 0, "~TVL01234001.TMP"},    {1234, 1, "~TVL01234002.TMP"},
        {123456, 0, "~TVL123456001.TMP"}, {1234, 999, "~TVL012341000.TMP"},
        {-77, 0, "~TVL00077001.TMP"},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        TempNames names(c.instance);
        names.TempDir = folder.WithSeparator();
        // TempSerial is the last serial used, so the name carries the one after it.
        names.TempSerial = c.serialBefore;
        EXPECT_EQ(names.MakeTempName("TMP"), folder.WithSeparator() + c.name);
        EXPECT_EQ(names.TempSerial, c.serialBefore + 1);
    }
}

TEST(TempNames, ExistingNamesAreSkippedAndSerialsNeverReturn) {
    test::ScratchFolder folder;
    (void)folder.Write("~TVL01234001.TMP", "left over");
#ifdef _WIN32
    // A folder holds a name just as a file does, so serial 2 has to be skipped as well.
    std::filesystem::create_directory(folder.Path() / "~TVL01234002.TMP");
#else
    // A dangling link counts as taken.
    std::filesystem::create_symlink(folder.Path() / "nowhere", folder.Path() / "~TVL01234002.TMP");
#endif
    TempNames names(1234);
    names.TempDir = folder.WithSeparator();
    EXPECT_EQ(names.MakeTempName("TMP"), folder.WithSeparator() + "~TVL01234003.TMP");
    // Skipped names use up their serials too: 1 and 2 were taken and 3 was handed out.
    EXPECT_EQ(names.TempSerial, 3);
    // Nothing was created, yet the next name differs.
    EXPECT_EQ(names.MakeTempName("TMP"), folder.WithSeparator() + "~TVL01234004.TMP");
}

TEST(TempNames, CreateTempFileIsExclusiveAndPrivate) {
    test::ScratchFolder folder;
    TempNames names(1234);
    names.TempDir = folder.WithSeparator();
    std::string path;
    {
        platform::TemporaryFile file = names.CreateTempFile("TMP");
        path = file.Path();
        EXPECT_EQ(path, folder.WithSeparator() + "~TVL01234001.TMP");
#ifndef _WIN32
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask drops the file type bits. What remains must give the owner read and write
        // access, and nobody else anything.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
        file.Handle().WriteAll("x", 1);
        // Closing the handle must not delete the file: it is read back by its path here and goes
        // with its TemporaryFile at the end of the block.
        file.Handle().Close();
        EXPECT_EQ(test::ReadFile(path), "x");
    }
    // Its owner deletes it, unless it is released.
    EXPECT_FALSE(std::filesystem::exists(path));
    platform::TemporaryFile kept = names.CreateTempFile("TMP");
    const std::string keptPath = kept.Release();
    // Assigning an empty object ends the old one's hold on the file. After Release that must leave
    // the file on disk.
    kept = platform::TemporaryFile();
    EXPECT_TRUE(std::filesystem::exists(keptPath));
}

TEST(TempNames, CreateNewRefusesATakenName) {
    test::ScratchFolder folder;
    const std::string taken = folder.Write("~TVL01234001.TMP", "someone else's");
    // A taken name is reported as an empty result, not as an exception, and the file there keeps
    // its content.
    EXPECT_FALSE(platform::File::CreateNew(taken));
    EXPECT_EQ(test::ReadFile(taken), "someone else's");
    EXPECT_FALSE(platform::File::CreateNew(folder.Path().string()));  // a folder's name
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"~TVL01234001.TMP"});
}

TEST(TempNames, AFolderWhereEveryNameIsTakenEndsInAnError) {
    test::ScratchFolder folder;
    TempNames names(1234);
    names.TempDir = folder.WithSeparator();
    // Every name it hands out is taken before it can be created (as every name in a folder of
    // a device is on Windows): the search ends, with an error.
    for (int i = 0; i < 10000; ++i) {
        // One injected fault fails one create, so there must be more of them than names the search
        // tries. With too few, a later create would succeed and reach the failure below.
        platform::InjectFault(platform::SysCall::Create, platform::ErrorCondition::NameTaken);
    }
    try {
        (void)names.CreateTempFile("TMP");
        ADD_FAILURE() << "a file was created";
    } catch (const platform::OsError& error) {
        EXPECT_EQ(error.code().value(),
                  platform::SystemErrorCode(platform::ErrorCondition::NameTaken));
        // The error carries the folder and not the last name tried. A create that fails for
        // another reason names the file instead, as UnwritableFolderFailsOnCreate shows.
        EXPECT_EQ(error.Path(), names.TempDir);
    }
    // The search may end before it has used up the faults, and those left over could fail creates
    // in later tests.
    platform::ClearInjectedFaults();
    EXPECT_TRUE(folder.Entries().empty());
}

#ifndef _WIN32
TEST(TempNames, CreateNeverWritesThroughAPlantedLink) {
    test::ScratchFolder folder;
    std::string victim = folder.Write("victim", "keep me");
    std::string planted = (folder.Path() / "~TVL01234001.TMP").string();
    std::filesystem::create_symlink(victim, planted);
    // The link itself takes the name. A create that followed it would open the victim, which
    // exists and could then be overwritten.
    EXPECT_FALSE(platform::File::CreateNew(planted));
    EXPECT_EQ(test::ReadFile(victim), "keep me");
}
#endif

TEST(TempNames, NameTakenBetweenTestAndCreateIsSkipped) {
    test::ScratchFolder folder;
    TempNames names(1234);
    names.TempDir = folder.WithSeparator();
    // Another process creates the first name right after it was tested.
    platform::InjectFault(platform::SysCall::Create, platform::ErrorCondition::NameTaken);
    // The folder is empty, so serial 1 passes the test for a free name and fails at the create.
    // The search must then go on to serial 2 instead of reporting the error.
    EXPECT_EQ(names.CreateTempFile("TMP").Path(), folder.WithSeparator() + "~TVL01234002.TMP");
    platform::ClearInjectedFaults();
}

#ifndef _WIN32
// A folder that only its owner may write: POSIX modes.

TEST(TempNames, UnwritableFolderFailsOnCreate) {
    test::ScratchFolder folder;
    // Nobody must own the folder for the owner bits of mode 0500 to apply to that user: it may
    // list and enter the folder but not write to it. Root would not be stopped by these bits.
    test::GiveToNobody(folder.Path());
    ::chmod(folder.Path().c_str(), 0500);
    TempNames names(1);
    names.TempDir = folder.WithSeparator();
    // Under root the body runs in a child process, so what it changes in names does not come back
    // here.
    test::RunAsOrdinaryUser([&] {
        try {
            (void)names.CreateTempFile("TMP");
            ADD_FAILURE() << "a file was created in a folder the user may not write";
        } catch (const platform::OsError& error) {
            // A denied create is not retried under the next serial, unlike a taken name: the
            // message still ends in serial 001.
            EXPECT_EQ(error.code().value(), EACCES);
            EXPECT_EQ(std::string(error.what()),
                      "cannot create " + folder.WithSeparator() +
                          "~TVL00001001.TMP: Permission denied (error 13)");
        }
    });
    EXPECT_TRUE(folder.Entries().empty());
}
#endif

}  // namespace
}  // namespace tarvil
