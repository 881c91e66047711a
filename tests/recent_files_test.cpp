// The recent files: the list's order and bounds, the file's format and reading rules (any name
// fits on its line), and the file read, written whole and renamed, and kept when a write fails.

#include "files/recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "test_support.h"

namespace tarvil {
namespace {

using Paths = std::vector<std::string>;

// Adds the paths in the order given, so the last one ends up at the front of the list.
RecentFiles Of(const Paths& oldestFirst) {
    RecentFiles files;
    for (const std::string& path : oldestFirst) {
        files.Add(path);
    }
    return files;
}

TEST(RecentFiles, NewestFirstEachOnceTenAtMost) {
    RecentFiles files = Of({"/a", "/b", "/c"});
    EXPECT_EQ(files.Paths(), (Paths{"/c", "/b", "/a"}));
    // Adding a path that is already listed moves it to the front instead of entering it twice.
    files.Add("/a");
    EXPECT_EQ(files.Paths(), (Paths{"/a", "/c", "/b"}));
    files.Remove("/c");
    files.Remove("/never");
    EXPECT_EQ(files.Paths(), (Paths{"/a", "/b"}));
    // Fourteen paths for ten places: "/a", "/b", "/0" and "/1" drop out as the oldest, which
    // leaves "/11" down to "/2".
    for (int i = 0; i < 12; ++i) {
        files.Add("/" + std::to_string(i));
    }
    ASSERT_EQ(files.Paths().size(), RecentFiles::kMost);
    EXPECT_EQ(files.Paths().front(), "/11");
    EXPECT_EQ(files.Paths().back(), "/2");
    files.Clear();
    EXPECT_TRUE(files.Paths().empty());
}

TEST(RecentFiles, AnyNameFitsOnItsLine) {
    // Line ends, backslashes, a written escape, bytes that are no UTF-8, blanks at the ends.
    const RecentFiles files = Of({"/tmp/two\nlines", "C:\\old\\path", "/x/back\\nslash",
                                  "/bad\xFF\xFE.bin", " /blank ", "/cr\r", "/日本語.txt"});
    const std::string content = FormatRecentFiles(files);
    // Newest first. Line ends and backslashes become two-character escapes; blanks and bytes that
    // are no UTF-8 pass unchanged. Doubling the backslash keeps the written escape in
    // "/x/back\nslash" apart from a real line end when it is read back.
    EXPECT_EQ(content,
              "/日本語.txt\n/cr\\r\n /blank \n/bad\xFF\xFE.bin\n/x/back\\\\nslash\n"
              "C:\\\\old\\\\path\n/tmp/two\\nlines\n");
    EXPECT_EQ(ReadRecentFiles(content), files);
}

TEST(RecentFiles, ReadingRules) {
    struct Case {
        const char* name;
        std::string content;
        Paths expected;
    };
    // The NUL case passes its length, 8, because a string made from the bare literal would stop at
    // the NUL. In the last case the first ten lines are kept, which are the newest in a file
    // written newest first.
    const Case cases[] = {
        {"empty", "", {}},
        {"as written", "/b\n/a\n", {"/b", "/a"}},
        {"empty lines are skipped", "\n/b\n\n\n/a\n", {"/b", "/a"}},
        {"a last line without its end is cut short and left out", "/b\n/a", {"/b"}},
        {"a repeat stands once, where it stood first", "/b\n/a\n/b\n", {"/b", "/a"}},
        {"other escapes stand for themselves", "/a\\t\\\n", {"/a\\t\\"}},
        {"a line with a NUL is no path", std::string("/b\n/a\0x\n", 8), {"/b"}},
        {"ten at most",
         "/0\n/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n/10\n/11\n",
         {"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadRecentFiles(c.content).Paths(), c.expected);
    }
}

class RecentFilesFile : public ::testing::Test {
protected:
    void TearDown() override { platform::ClearInjectedFaults(); }

    // Must stay declared before path, which is built from it: members are initialised in the order
    // of their declaration.
    test::ScratchFolder folder;
    std::string path = (folder.Path() / "tarvil" / "recent-files").string();
};

TEST_F(RecentFilesFile, WrittenWholeAndReadBack) {
    EXPECT_TRUE(LoadRecentFiles(path).Paths().empty());  // none yet, and no folder
    const RecentFiles files = Of({"/one", "/two"});
    // The folder "tarvil" does not exist yet, so the save has to create it.
    SaveRecentFiles(path, files);
    EXPECT_EQ(test::ReadFile(path), "/two\n/one\n");
    EXPECT_EQ(LoadRecentFiles(path), files);
}

TEST_F(RecentFilesFile, FailedSaveKeepsTheOldFile) {
    SaveRecentFiles(path, Of({"/kept"}));
    for (platform::SysCall call : {platform::SysCall::Write, platform::SysCall::Rename}) {
        platform::InjectFault(call, platform::ErrorCondition::DiskFull);
        EXPECT_THROW(SaveRecentFiles(path, Of({"/new"})), platform::OsError);
        // Cleared before the checks, so that no fault still set can disturb them or the next
        // round.
        platform::ClearInjectedFaults();
        EXPECT_EQ(test::ReadFile(path), "/kept\n");
        // One entry means the old file alone, with no partly written file left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tarvil"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(RecentFilesFile, UnreadableFileThrows) {
    SaveRecentFiles(path, Of({"/one"}));
    // A failed read must throw, while a missing file gives an empty list.
    platform::InjectFault(platform::SysCall::Read, platform::ErrorCondition::InputOutput);
    EXPECT_THROW((void)LoadRecentFiles(path), platform::OsError);
}

#ifdef __linux__
TEST_F(RecentFilesFile, AFileThatNeverEndsIsReadToTheLimit) {
    // No save has made the folder here. The link leads to a proc file that goes on far longer than
    // a list of ten paths, so the load returns in reasonable time only if it stops at a limit, and
    // the outcome is an empty list, not an error.
    std::filesystem::create_directories(folder.Path() / "tarvil");
    std::filesystem::create_symlink("/proc/self/pagemap", path);
    EXPECT_TRUE(LoadRecentFiles(path).Paths().empty());
}
#endif

}  // namespace
}  // namespace tarvil
