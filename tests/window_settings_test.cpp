/*
 * Tests the life of a stored window geometry: parsed from INI text, given a usable size, placed on
 * a screen, and kept in a file. The first four tests are pure value checks, mostly tables whose
 * rows run through one loop. Size is settled before position, because a replaced size can change
 * whether a stored position still touches a screen. The remaining tests share a fixture with a
 * scratch folder and go through the real file system, with injected faults standing in for disk
 * errors. They check what a load gives when the file is missing, cut short or unreadable, and what
 * a save leaves behind when it succeeds or fails.
 */
#include "files/window_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>

#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tarvil {

// Failures name the four values, not the object's bytes.
void PrintTo(const WindowSettings& s, std::ostream* os) {
    *os << "{height " << s.height << ", width " << s.width << ", top " << s.top << ", left "
        << s.left << "}";
}

namespace {

// A file that holds -9999 for TOP or LEFT reads the same as one without the line, as the "centring
// values" row shows, so that coordinate can't be stored as a real position.
constexpr std::int32_t kNone = WindowSettings::kNoPosition;
constexpr std::int32_t kNo = WindowSettings::kNoSize;
// The extremes probe arithmetic that 32 bits can't hold: 768 - kMin is 2147484416, and overflow of
// a signed integer is undefined behaviour rather than a wrong number.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A bad line has two outcomes. For HEIGHT and WIDTH it wipes an earlier good value, while for TOP
// it leaves the earlier one: "TOP = 10" and then "TOP = abc" still gives 10, but the same pair for
// HEIGHT gives kNoSize.
TEST(WindowSettings, ReadingRules) {
    struct Case {
        const char* name;
        std::string content;
        WindowSettings expected;  // height, width, top, left
    };
    // Hexadecimal may be written $1F4 (500), 0x200 (512) or x10 (16), with a sign in front as in
    // -$10 (-16). It covers all 32 bits, so $80000000 wraps to the smallest integer, whereas
    // decimal 2147483648 is out of range and counts as bad. In the row with Ctrl-Z inside a line
    // the literal is split because a hex escape takes as many hex digits as follow, and \x1A3
    // would be one character.
    const Case cases[] = {
        {"empty file", "", {kNo, kNo, kNone, kNone}},
        {"as written",
         ";Initialize File for Tarvil\r\n\r\n[SIZE]\r\nHEIGHT = 300\r\nWIDTH = 600\r\n\r\n"
         "[POSITION]\r\nTOP = 10\r\nLEFT = -1200\r\n\r\n",
         {300, 600, 10, -1200}},
        {"no blanks", "HEIGHT=300", {300, kNo, kNone, kNone}},
        {"blanks and tabs around", " \t HEIGHT \t= \t300 \t", {300, kNo, kNone, kNone}},
        {"key case matters", "height = 300", {kNo, kNo, kNone, kNone}},
        {"a bad height gives none, whatever came before",
         "HEIGHT = 300\nHEIGHT = abc",
         {kNo, kNo, kNone, kNone}},
        {"a bad width gives none, whatever came before",
         "WIDTH = 700\nWIDTH = 7 00",
         {kNo, kNo, kNone, kNone}},
        {"bad top keeps the earlier top", "TOP = 10\nTOP = abc", {kNo, kNo, 10, kNone}},
        {"comment after the value", "HEIGHT = 300 ; tall", {kNo, kNo, kNone, kNone}},
        {"only LEFT", "LEFT = 100", {kNo, kNo, kNone, 100}},
        {"section does not matter", "[POSITION]\nHEIGHT = 300", {300, kNo, kNone, kNone}},
        {"indented ;TOP is read but not known", " ;TOP = 5", {kNo, kNo, kNone, kNone}},
        {"a line starting with [ is skipped", "[SIZE] TOP = 5", {kNo, kNo, kNone, kNone}},
        {"a line starting with ; is skipped", ";TOP = 5", {kNo, kNo, kNone, kNone}},
        {"empty key", "=400", {kNo, kNo, kNone, kNone}},
        {"no =", "TOP 5", {kNo, kNo, kNone, kNone}},
        {"LF only", "HEIGHT = 1\nWIDTH = 2\nTOP = 3\nLEFT = 4\n", {1, 2, 3, 4}},
        {"lone CR is dropped", "HEIGHT = 3\r00\r\nTOP = 1", {300, kNo, 1, kNone}},
        {"Ctrl-Z ends the file", "HEIGHT = 300\n\x1AWIDTH = 1", {300, kNo, kNone, kNone}},
        {"Ctrl-Z inside a line",
         "TOP = 12\x1A"
         "3",
         {kNo, kNo, 12, kNone}},
        {"last line without end", "TOP = 7", {kNo, kNo, 7, kNone}},
        {"later line wins", "TOP = 1\nTOP = 2", {kNo, kNo, 2, kNone}},
        {"hexadecimal",
         "HEIGHT = $1F4\nWIDTH = 0x200\nTOP = x10\nLEFT = -$10",
         {500, 512, 16, -16}},
        {"second = makes it no number", "TOP = 1 = 2", {kNo, kNo, kNone, kNone}},
        {"empty value", "TOP = 5\nTOP =", {kNo, kNo, 5, kNone}},
        {"out of range",
         "HEIGHT = 2147483648\nTOP = -2147483648",
         {kNo, kNo, -2147483647 - 1, kNone}},
        {"a very long line", "TOP = " + std::string(100000, '1'), {kNo, kNo, kNone, kNone}},
        {"32-bit extremes",
         "HEIGHT = $80000000\nWIDTH = $7FFFFFFF\nTOP = -2147483648\nLEFT = 2147483647",
         {-2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647}},
        {"centring values", "TOP = -9999\nLEFT = -9999", {kNo, kNo, kNone, kNone}},
        // Read as they stand; the window's sizing replaces them.
        {"sizes of 0 and less", "HEIGHT = -5\nWIDTH = 0", {-5, 0, kNone, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSettings got = ReadWindowSettings(c.content);
        // Compared field by field, so that a failure names the value that differs; the trace adds
        // the row's name.
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.left, c.expected.left);
    }
}

TEST(WindowSettings, WrittenExactly) {
    // The text is pinned byte for byte: CRLF line ends, one blank around each "=", and a blank
    // line after each section, the last included.
    EXPECT_EQ(FormatWindowSettings({400, 502, 184, 261}),
              ";Initialize File for Tarvil\r\n\r\n[SIZE]\r\nHEIGHT = 400\r\nWIDTH = 502\r\n\r\n"
              "[POSITION]\r\nTOP = 184\r\nLEFT = 261\r\n\r\n");
    // Negative positions must survive the round trip, since a monitor to the left of the primary
    // one has negative coordinates.
    EXPECT_EQ(ReadWindowSettings(FormatWindowSettings({1, 2, -3, -1200})),
              (WindowSettings{1, 2, -3, -1200}));
}

TEST(WindowSettings, Placement) {
    // A ScreenRect is left, top, width, height, while WindowSettings is height, width, top, left.
    // Mixing up the two orders still compiles.
    const ScreenRect primary{0, 0, 1024, 768};
    const std::vector<ScreenRect> one = {primary};
    const std::vector<ScreenRect> two = {primary, {-1280, 0, 1280, 1024}};
    struct Case {
        const char* name;
        WindowSettings stored;
        std::vector<ScreenRect> screens;
        std::int32_t top;
        std::int32_t left;
    };
    // Centring takes half the difference between screen and window: (768 - 400) / 2 = 184 and
    // (1024 - 502) / 2 = 261. The division truncates toward zero, so a height of 901 gives -133 /
    // 2 = -66, not -67. A stored position is kept as long as part of the window touches some
    // screen. From kMin with size kMax the far edge is at -1, just short of the screen, so that
    // window is centred.
    const Case cases[] = {
        {"nothing stored: centred", {400, 502, kNone, kNone}, one, 184, 261},
        {"odd difference drops the fraction", {401, 502, kNone, kNone}, one, 183, 261},
        {"taller than the screen: toward zero", {901, 502, kNone, kNone}, one, -66, 261},
        {"stored position kept", {400, 502, 10, 20}, one, 10, 20},
        {"partly off screen kept", {400, 502, -100, -300}, one, -100, -300},
        {"only LEFT stored: off every screen, centred", {400, 502, kNone, 100}, one, 184, 261},
        {"monitor gone: centred", {400, 502, 100, -1200}, one, 184, 261},
        {"on a monitor to the left: kept", {400, 502, 100, -1200}, two, 100, -1200},
        // Stored sizes and positions may be anything 32 bits hold: the sums and differences
        // must not overflow.
        {"HEIGHT $80000000 centred", {kMin, 502, kNone, kNone}, one, 1073742208, 261},
        {"WIDTH $80000000 centred", {400, kMin, kNone, kNone}, one, 184, 1073742336},
        {"largest sizes centred", {kMax, kMax, kNone, kNone}, one, -1073741439, -1073741311},
        {"largest position, largest size: off screen",
         {kMax, kMax, kMax, kMax},
         one,
         -1073741439,
         -1073741311},
        {"smallest position, largest size: ends just before the screen",
         {kMax, kMax, kMin, kMin},
         one,
         -1073741439,
         -1073741311},
        {"largest size from just left of the screen: covers it",
         {kMax, kMax, -1000, -1000},
         one,
         -1000,
         -1000},
        {"smallest position and size", {kMin, kMin, kMin, kMin}, one, 1073742208, 1073742336},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSettings placed = PlaceWindow(c.stored, primary, c.screens);
        EXPECT_EQ(placed.top, c.top);
        EXPECT_EQ(placed.left, c.left);
        // Placement passes the size through untouched, even a negative one, so unusable sizes have
        // to be replaced by SizeWindow beforehand.
        EXPECT_EQ(placed.height, c.stored.height);
        EXPECT_EQ(placed.width, c.stored.width);
    }
    // Centred on a primary display that does not start at the origin.
    const WindowSettings placed = PlaceWindow({400, 502, kNone, kNone}, {1280, 0, 1024, 768}, two);
    EXPECT_EQ(placed.left, 1280 + 261);
    // A centred place beyond 32 bits is cut to fit.
    const WindowSettings far =
        PlaceWindow({kMin, kMin, kNone, kNone}, {kMax - 100, kMax - 100, 200, 200}, {});
    EXPECT_EQ(far.top, kMax);
    EXPECT_EQ(far.left, kMax);
}

TEST(WindowSettings, Sizing) {
    // The first rectangle is the whole screen, the second the part available to windows. Here 24
    // rows at the top are taken, which leaves 744 of 768 as the greatest height.
    const ScreenArea primary{{0, 0, 1024, 768}, {0, 24, 1024, 744}};
    const ScreenArea left{{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1000}};
    const std::vector<ScreenArea> one = {primary};
    const std::vector<ScreenArea> two = {primary, left};
    // A WindowSize is width first, then height, the reverse of WindowSettings.
    const WindowSize defaults{566, 400};
    const WindowSize minimum{184, 90};
    struct Case {
        const char* name;
        WindowSettings stored;  // height, width, top, left
        std::vector<ScreenArea> screens;
        std::int32_t height;
        std::int32_t width;
    };
    // Height and width are judged separately, and a refused one becomes the default instead of
    // being clamped to the nearest limit: 745 gives 400, not 744. Both limits are inclusive. The
    // upper limit comes from the screen that holds the stored top left corner, so 1000 by 1280
    // passes at left -1280, where 1280 by 1000 is available, but fails at -2000, where the
    // primary's 1024 by 744 applies.
    const Case cases[] = {
        {"nothing stored: the defaults", {kNo, kNo, kNone, kNone}, one, 400, 566},
        {"as stored", {300, 600, 10, 20}, one, 300, 600},
        {"only the width missing", {300, kNo, 10, 20}, one, 300, 566},
        {"only the height missing", {kNo, 600, 10, 20}, one, 400, 600},
        {"width 0", {300, 0, 10, 20}, one, 300, 566},
        {"negative sizes", {-1, -600, 10, 20}, one, 400, 566},
        {"smallest sizes", {kMin, kMin, kNone, kNone}, one, 400, 566},
        {"just below the minimum", {89, 183, 10, 20}, one, 400, 566},
        {"the minimum itself", {90, 184, 10, 20}, one, 90, 184},
        {"the available area itself", {744, 1024, 10, 20}, one, 744, 1024},
        {"larger than the available area", {745, 1025, 10, 20}, one, 400, 566},
        {"larger than the screen", {kMax, kMax, 10, 20}, one, 400, 566},
        {"on the larger screen to the left", {1000, 1280, 10, -1280}, two, 1000, 1280},
        {"too large for the larger screen", {1001, 1281, 10, -1280}, two, 400, 566},
        {"corner on no screen: the primary's area", {1000, 1280, 10, -2000}, two, 400, 566},
        {"no position: the primary's area", {1000, 1280, kNone, kNone}, two, 400, 566},
        {"only LEFT on the left screen: the primary's area",
         {1000, 1280, kNone, -100},
         two,
         400,
         566},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSettings sized = SizeWindow(c.stored, defaults, minimum, primary, c.screens);
        EXPECT_EQ(sized.height, c.height);
        EXPECT_EQ(sized.width, c.width);
        // The position stays as stored, including the mark for none, because PlaceWindow still has
        // to decide on it.
        EXPECT_EQ(sized.top, c.stored.top);
        EXPECT_EQ(sized.left, c.stored.left);
    }
    // No minimum still refuses 0 and less; no screen at all sets no upper limit.
    const WindowSettings free =
        SizeWindow({kMax, 0, kNone, kNone}, defaults, {0, 0}, ScreenArea(), {});
    EXPECT_EQ(free.height, kMax);
    EXPECT_EQ(free.width, 566);

    // A size replaced by the default can move a window wholly off the screen, which then
    // centres it: a window 7000 wide from -6800 reached the screen, one 566 wide does not.
    const WindowSettings sized =
        SizeWindow({400, 7000, 100, -6800}, defaults, minimum, primary, one);
    // Placement gets the whole screen, not the available area, so the top below is (768 - 400) / 2
    // = 184 with no allowance for the 24 rows.
    const WindowSettings placed = PlaceWindow(sized, primary.geometry, {primary.geometry});
    EXPECT_EQ(placed.left, (1024 - 566) / 2);
    EXPECT_EQ(placed.top, (768 - 400) / 2);
}

// Gives each test its own folder and a settings path in a subfolder that does not exist yet, so
// the first save has to create it.
class SettingsFile : public ::testing::Test {
protected:
    // Faults are set through free functions and do not belong to the fixture. The body runs before
    // the members are destroyed, so the scratch folder goes away with no fault pending, and none
    // reaches the next test.
    ~SettingsFile() override { platform::ClearInjectedFaults(); }
    test::ScratchFolder folder;
    // Built from folder, so it must be declared after it: members are initialised in order of
    // declaration.
    std::string path = (folder.Path() / "tarvil" / "TARVIL.INI").string();
};

// A missing file is a normal first start and gives defaults without an exception, unlike a file
// that exists but fails to read.
TEST_F(SettingsFile, MissingFileGivesDefaultsAndSavingCreatesTheFolder) {
    EXPECT_EQ(LoadWindowSettingsFile(path), WindowSettings());
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    EXPECT_EQ(test::ReadFile(path), FormatWindowSettings({300, 600, 5, 6}));
    EXPECT_EQ(LoadWindowSettingsFile(path), (WindowSettings{300, 600, 5, 6}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"tarvil"});
    // A folder of that name is no settings file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(LoadWindowSettingsFile(path), WindowSettings());
}

TEST_F(SettingsFile, OnlyTheFirstMebibyteIsRead) {
    // Lines up to the limit count, the rest is as if absent: the limit falls inside the TOP line
    // that ends 1 MiB exactly at "TOP = 12|34".
    const std::string head = "HEIGHT = 300\r\n";
    // The subtracted numbers are the "; " in front, the CRLF behind and the eight characters of
    // "TOP = 12". Head and pad together thus end eight bytes before the limit.
    const std::string pad =
        "; " + std::string(kMaxSettingsFileBytes - head.size() - 2 - 2 - 8, 'x') + "\r\n";
    const std::string content = head + pad + "TOP = 1234\r\nWIDTH = 700\r\n";
    // An assertion that stops the test: if the padding were off, the expectation below would fail
    // for a reason unrelated to the loader.
    ASSERT_EQ(content.find("34\r\nWIDTH"), kMaxSettingsFileBytes);
    std::filesystem::create_directories(folder.Path() / "tarvil");
    (void)folder.Write("tarvil/TARVIL.INI", content);
    // The cut TOP line still counts, as 12, and WIDTH lies wholly beyond the limit.
    EXPECT_EQ(LoadWindowSettingsFile(path), (WindowSettings{300, kNo, 12, kNone}));
}

#ifdef __linux__
TEST_F(SettingsFile, AFileThatNeverEndsIsReadToTheLimit) {
    // /proc/self/pagemap gives 8 bytes for every page of the address space: read whole, it would
    // take all memory.
    std::filesystem::create_directories(folder.Path() / "tarvil");
    // A link puts the endless file at the settings path, so the load takes its usual route. At 8
    // bytes a page, one mebibyte covers 131072 pages.
    std::filesystem::create_symlink("/proc/self/pagemap", path);
    EXPECT_EQ(LoadWindowSettingsFile(path), WindowSettings());
}
#endif

TEST_F(SettingsFile, UnreadableFileThrows) {
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    // Set only after the save, so that the fault meets the load. Giving defaults here would hide
    // the error, and a later save could then overwrite settings that were merely unreadable for a
    // moment.
    platform::InjectFault(platform::SysCall::Read, platform::ErrorCondition::InputOutput);
    EXPECT_THROW((void)LoadWindowSettingsFile(path), platform::OsError);
}

TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    const std::string before = test::ReadFile(path);
    // Covers a failure while the new content is written and one at the last step, when it is
    // renamed over the old file. In both cases the old content must survive.
    for (platform::SysCall call : {platform::SysCall::Write, platform::SysCall::Rename}) {
        platform::InjectFault(call, platform::ErrorCondition::DiskFull);
        EXPECT_THROW(SaveWindowSettingsFile(path, {1, 2, 3, 4}), platform::OsError);
        EXPECT_EQ(test::ReadFile(path), before);
        // Counts the folder's entries: a single one means the failed save left no partly written
        // file beside the settings.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tarvil"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// On POSIX a rename needs write access to the folder, not to the file it replaces, so a read-only
// file would not stop the save by itself. The save has to refuse, and its message must name the
// path and the reason.
TEST_F(SettingsFile, ReadOnlyFileIsNotReplaced) {
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    test::MakeReadOnly(path);
    test::GiveToNobody(folder.Path());
    // Mode bits do not hold back the superuser, so the attempt has to be made as an ordinary user
    // to mean anything when the tests run as root.
    test::RunAsOrdinaryUser([&] {
        try {
            SaveWindowSettingsFile(path, {1, 2, 3, 4});
            ADD_FAILURE() << "a file the user may not write was replaced";
        } catch (const platform::OsError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot write " + path + ": " +
                          test::Reason(platform::ErrorCondition::AccessDenied));
        }
    });
    EXPECT_EQ(LoadWindowSettingsFile(path), (WindowSettings{300, 600, 5, 6}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tarvil"),
                            std::filesystem::directory_iterator()),
              1);
}

#ifndef _WIN32
// Modes and symbolic links: POSIX's.
TEST_F(SettingsFile, SavingKeepsWhatTheUserSetUp) {
    // Dotfile managers keep the settings file elsewhere and link it into place.
    namespace fs = std::filesystem;
    const fs::path dotfiles = folder.Path() / "dotfiles";
    const fs::path target = dotfiles / "TARVIL.INI";
    // umask can only be read by setting it, so a value is put in and the old one restored at once,
    // before any file is created.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        fs::path written;  // where the new content goes
        unsigned mode;     // its mode afterwards
    };
    // The first two rows expect the mode that was there before the save. The third has no earlier
    // file, so its mode is what a new file gets: with a mask of 022, 0666 becomes 0644.
    const Case cases[] = {
        {"a file keeps its mode",
         [&] {
             SaveWindowSettingsFile(path, {1, 1, 1, 1});
             fs::permissions(path, fs::perms(0600));
         },
         path, 0600},
        {"a link stays a link, its target gets the content",
         [&] {
             SaveWindowSettingsFile(target.string(), {1, 1, 1, 1});
             fs::permissions(target, fs::perms(0640));
             fs::create_directories(fs::path(path).parent_path());
             // A relative link is resolved from the folder that holds it, not from the working
             // directory, hence the step up out of "tarvil".
             fs::create_symlink("../dotfiles/TARVIL.INI", path);
         },
         target, 0640},
        {"a dangling link makes its target",
         [&] {
             // The folder must exist although the file does not: saving through a link does not
             // create the target's folder, as the end of this test shows.
             fs::create_directories(dotfiles);
             fs::create_directories(fs::path(path).parent_path());
             fs::create_symlink(target, path);
         },
         target, 0666 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, since an old link or file would change the next
        // set-up. remove_all deletes a link itself and does not follow it.
        fs::remove_all(folder.Path() / "tarvil");
        fs::remove_all(dotfiles);
        c.setUp();
        SaveWindowSettingsFile(path, {300, 600, 5, 6});
        EXPECT_EQ(test::ReadFile(c.written), FormatWindowSettings({300, 600, 5, 6}));
        EXPECT_EQ(static_cast<unsigned>(fs::status(c.written).permissions()), c.mode);
        // Renaming onto the link's own path would replace the link with a plain file and cut it
        // off from its target, so the link must still be there whenever the content went
        // elsewhere.
        EXPECT_EQ(fs::is_symlink(path), c.written != path);
        EXPECT_EQ(LoadWindowSettingsFile(path), (WindowSettings{300, 600, 5, 6}));
        for (const fs::path& dir : {fs::path(path).parent_path(), dotfiles}) {
            // The first row never makes the dotfiles folder, and iterating over a missing folder
            // throws.
            if (!fs::exists(dir)) {
                continue;
            }
            for (const auto& entry : fs::directory_iterator(dir, fs::directory_options::none)) {
                EXPECT_EQ(entry.path().filename(), "TARVIL.INI") << "left over: " << entry.path();
            }
        }
    }

    // A link whose target's folder is gone: the real reason, not "Permission denied".
    fs::remove_all(dotfiles);
    // Relies on the last row having left its link at path, which now points into the folder just
    // removed.
    try {
        SaveWindowSettingsFile(path, {1, 2, 3, 4});
        ADD_FAILURE() << "saved through a link into a missing folder";
    } catch (const platform::OsError& error) {
        const std::string text = error.what();
        EXPECT_EQ(error.code().value(), ENOENT) << text;
        // rfind with position 0 matches only at the start, so the message must begin with the
        // link's target, the place where creating failed, and not with the link.
        EXPECT_EQ(text.rfind("cannot create " + target.string(), 0), 0u) << text;
        EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    }
    // The failed save must not have swapped the link for a plain file either.
    EXPECT_TRUE(fs::is_symlink(path));
}
#endif

}  // namespace
}  // namespace tarvil
