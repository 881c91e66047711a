/*
 * Pins the view options' text format in both directions and its life as a file on disk. Reading is
 * all or nothing: text with one bad line gives no options rather than the good part of them.
 * Writing brings numbers into the range the reader accepts, so that what was written can be read
 * back. At the file level a missing or broken file turns into the default options, while a failing
 * system call throws. The file tests share a scratch folder, and faults are injected after a first
 * save has put a good file there.
 */
#include "files/view_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "test_support.h"

namespace tarvil {
namespace {

TEST(ReadViewOptions, TheKeysAndTheirValues) {
    struct Case {
        const char* content;
        ViewOptions expected;
    };
    // A key that is absent keeps its value from here, so a lone section line reads as these.
    const ViewOptions defaults;
    // Keys may come in any order, lines may end in CR LF or LF alone, and the last one needs no
    // end. 100000 is the largest size taken; 100001 is among the broken ones below.
    const Case cases[] = {
        {"[View]\r\n", defaults},
        {"[View]", defaults},
        {"[View]\n", defaults},
        {"[View]\r\nInspector=1\r\n", {true, DockPlace::kRight, 0, std::nullopt, true}},
        {"[View]\nInspector=1\nInspectorPlace=Bottom\nInspectorSize=240\nColourByteClasses=0\n",
         {true, DockPlace::kBottom, 240, std::nullopt, false}},
        {"[View]\r\nColourByteClasses=0\r\nInspectorPlace=Left\r\n",
         {false, DockPlace::kLeft, 0, std::nullopt, false}},
        {"[View]\r\nInspectorPlace=Top\r\nInspectorSize=0\r\n",
         {false, DockPlace::kTop, 0, std::nullopt, true}},
        {"[View]\r\nInspectorPlace=Floating\r\nInspectorGeometry=-20,30,400,500\r\n",
         {false, DockPlace::kFloating, 0, DockGeometry{-20, 30, 400, 500}, true}},
        // A geometry kept for a docked inspector is of no use, and dropped.
        {"[View]\r\nInspectorPlace=Right\r\nInspectorGeometry=1,2,3,4\r\n", defaults},
        {"[View]\r\nInspectorSize=100000\r\n",
         {false, DockPlace::kRight, 100000, std::nullopt, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(ReadViewOptions(c.content), c.expected);
    }
}

TEST(ReadViewOptions, ABrokenFileReadsAsNone) {
    // Several of these hold a valid Inspector=1 next to the fault, and still nothing of them is
    // kept.
    const char* const broken[] = {
        "",
        "Inspector=1\r\n",            // no section
        "[view]\r\nInspector=1\r\n",  // the section's name in another case
        "[View]\r\n[View]\r\n",       // a second section line
        "[View]\r\nInspector=2\r\n",  // a flag of neither 0 nor 1
        "[View]\r\nInspector=\r\n",
        "[View]\r\nInspector = 1\r\n",               // blanks are no part of the format
        "[View]\r\ninspector=1\r\n",                 // the key's case
        "[View]\r\nInspector=1\r\nInspector=0\r\n",  // a key twice
        "[View]\r\nInspectorPlace=Middle\r\n",
        "[View]\r\nInspectorPlace=right\r\n",
        "[View]\r\nInspectorSize=-1\r\n",
        "[View]\r\nInspectorSize=100001\r\n",
        "[View]\r\nInspectorSize=+5\r\n",
        "[View]\r\nInspectorSize=12x\r\n",
        "[View]\r\nInspectorSize=99999999999\r\n",
        "[View]\r\nInspectorPlace=Floating\r\nInspectorGeometry=1,2,3\r\n",
        "[View]\r\nInspectorPlace=Floating\r\nInspectorGeometry=1,2,3,4,5\r\n",
        "[View]\r\nInspectorPlace=Floating\r\nInspectorGeometry=1,2,0,4\r\n",
        "[View]\r\nInspectorPlace=Floating\r\nInspectorGeometry=1,2,-3,4\r\n",
        "[View]\r\nInspectorPlace=Floating\r\nInspectorGeometry=1,,3,4\r\n",
        "[View]\r\nColourByteClasses=yes\r\n",
        "[View]\r\nTheme=dark\r\n",  // a key of no one's
        "[View]\r\n\r\n",            // an empty line
        "[View]\r\n; a note\r\n",
    };
    for (const char* content : broken) {
        SCOPED_TRACE(content);
        EXPECT_EQ(ReadViewOptions(content), std::nullopt);
    }
    // A NUL inside a value.
    EXPECT_EQ(ReadViewOptions(std::string_view("[View]\r\nInspector=1\0", 20)), std::nullopt);
    // No more than the limit is taken.
    std::string padded = "[View]\r\nInspector=1\r\n";
    // Fills the text up to exactly the limit; the check after the next one goes a byte past it.
    padded.resize(kMaxViewOptionsBytes, '\n');
    EXPECT_EQ(ReadViewOptions(padded), std::nullopt);  // empty lines are no part of the format
    EXPECT_EQ(ReadViewOptions(std::string(kMaxViewOptionsBytes + 1, 'x')), std::nullopt);
}

TEST(FormatViewOptions, WritesEveryKeyAndReadsBackTheSame) {
    // With no geometry set, its line is left out altogether rather than written empty.
    EXPECT_EQ(FormatViewOptions(ViewOptions()),
              "[View]\r\nInspector=0\r\nInspectorPlace=Right\r\nInspectorSize=0\r\n"
              "ColourByteClasses=1\r\n");
    EXPECT_EQ(
        FormatViewOptions({true, DockPlace::kFloating, 320, DockGeometry{-5, 7, 300, 600}, false}),
        "[View]\r\nInspector=1\r\nInspectorPlace=Floating\r\nInspectorSize=320\r\n"
        "InspectorGeometry=-5,7,300,600\r\nColourByteClasses=0\r\n");
    // Only the floating case carries a geometry: the reader drops one from a docked inspector, so
    // the round trip would not compare equal.
    const ViewOptions cases[] = {
        {},
        {true, DockPlace::kLeft, 10, std::nullopt, false},
        {true, DockPlace::kTop, 99, std::nullopt, true},
        {false, DockPlace::kBottom, 100000, std::nullopt, true},
        {true, DockPlace::kFloating, 0, DockGeometry{-100000, 100000, 1, 100000}, true},
    };
    for (const ViewOptions& options : cases) {
        SCOPED_TRACE(FormatViewOptions(options));
        EXPECT_EQ(ReadViewOptions(FormatViewOptions(options)), options);
    }
    // Values out of the file's range are written at its edges, so the file always reads back.
    const ViewOptions wild{true, DockPlace::kFloating, 5000000, DockGeometry{-9000000, 0, 0, 7},
                           true};
    // The size 5000000 comes back as 100000 and the first number -9000000 as -100000. The third,
    // 0, becomes 1, since the reader refuses anything lower there; 0 and 7 are in range and stay.
    EXPECT_EQ(
        ReadViewOptions(FormatViewOptions(wild)),
        (ViewOptions{true, DockPlace::kFloating, 100000, DockGeometry{-100000, 0, 1, 7}, true}));
}

class ViewOptionsFile : public ::testing::Test {
protected:
    // Runs after a failed test too, so a fault left over cannot reach the next one, and before the
    // members are destroyed, so the folder is torn down with no fault pending.
    ~ViewOptionsFile() override { platform::ClearInjectedFaults(); }
    // Must stay declared before the path, whose initializer uses it.
    test::ScratchFolder folder;
    std::string path = (folder.Path() / "tarvil" / std::string(kViewOptionsFileName)).string();
    // Differs from the defaults in every field but the geometry, so a load that fell back to them
    // cannot pass for it.
    const ViewOptions shown{true, DockPlace::kBottom, 200, std::nullopt, false};
};

TEST_F(ViewOptionsFile, MissingOrBrokenFileGivesTheDefaults) {
    // Not even the tarvil folder exists yet; the save that follows has to create it.
    EXPECT_EQ(LoadViewOptionsFile(path), ViewOptions());
    SaveViewOptionsFile(path, shown);
    EXPECT_EQ(test::ReadFile(path), FormatViewOptions(shown));
    EXPECT_EQ(LoadViewOptionsFile(path), shown);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tarvil"});
    (void)folder.Write("tarvil/VIEW.INI", "[View]\r\nInspector=maybe\r\n");
    // The file just written must be the one at the path, or the load would still give the saved
    // options; the literal name therefore has to match kViewOptionsFileName.
    EXPECT_EQ(LoadViewOptionsFile(path), ViewOptions());
    // A file longer than any of ours, however it starts.
    (void)folder.Write("tarvil/VIEW.INI",
                       FormatViewOptions(shown) + std::string(kMaxViewOptionsBytes, ' '));
    EXPECT_EQ(LoadViewOptionsFile(path), ViewOptions());
}

#ifdef __linux__
TEST_F(ViewOptionsFile, AFileThatNeverEndsIsReadToTheLimit) {
    // No save has run in this test, so the link's parent folder has to be made by hand.
    std::filesystem::create_directories(folder.Path() / "tarvil");
    // Files under /proc report a size of 0, so only counting the bytes read can stop the load at
    // the limit.
    std::filesystem::create_symlink("/proc/self/pagemap", path);
    EXPECT_EQ(LoadViewOptionsFile(path), ViewOptions());
}
#endif

TEST_F(ViewOptionsFile, UnreadableFileThrows) {
    // The file has to exist first: a missing one gives the defaults and would not throw.
    SaveViewOptionsFile(path, shown);
    platform::InjectFault(platform::SysCall::Read, platform::ErrorCondition::InputOutput);
    EXPECT_THROW((void)LoadViewOptionsFile(path), platform::OsError);
}

TEST_F(ViewOptionsFile, FailedSaveKeepsTheOldFile) {
    SaveViewOptionsFile(path, shown);
    const std::string before = test::ReadFile(path);
    // The two faults stop a save at different steps, while the content is written and when the new
    // file is to take the old one's name.
    for (platform::SysCall call : {platform::SysCall::Write, platform::SysCall::Rename}) {
        platform::InjectFault(call, platform::ErrorCondition::DiskFull);
        EXPECT_THROW(SaveViewOptionsFile(path, ViewOptions()), platform::OsError);
        EXPECT_EQ(test::ReadFile(path), before);
        // A single entry means the failed save left no half-made file beside the old one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tarvil"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

}  // namespace
}  // namespace tarvil
