#include "files/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/fault_injection.h"
#include "platform/os_error.h"
#include "test_support.h"

namespace tarvil {
namespace {

constexpr std::int32_t kNone = WindowSettings::kNoPosition;

TEST(WindowSettings, ReadingRules) {
    struct Case {
        const char* name;
        std::string content;
        WindowSettings expected;  // height, width, top, left
    };
    const Case cases[] = {
        {"empty file", "", {400, 502, kNone, kNone}},
        {"as written",
         ";Initialize File for Tarvil\r\n\r\n[SIZE]\r\nHEIGHT = 300\r\nWIDTH = 600\r\n\r\n"
         "[POSITION]\r\nTOP = 10\r\nLEFT = -1200\r\n\r\n",
         {300, 600, 10, -1200}},
        {"no blanks", "HEIGHT=300", {300, 502, kNone, kNone}},
        {"blanks and tabs around", " \t HEIGHT \t= \t300 \t", {300, 502, kNone, kNone}},
        {"key case matters", "height = 300", {400, 502, kNone, kNone}},
        {"bad height falls back to 400", "HEIGHT = 300\nHEIGHT = abc", {400, 502, kNone, kNone}},
        {"bad width falls back to 502", "WIDTH = 700\nWIDTH = 7 00", {400, 502, kNone, kNone}},
        {"bad top keeps the earlier top", "TOP = 10\nTOP = abc", {400, 502, 10, kNone}},
        {"comment after the value", "HEIGHT = 300 ; tall", {400, 502, kNone, kNone}},
        {"only LEFT", "LEFT = 100", {400, 502, kNone, 100}},
        {"section does not matter", "[POSITION]\nHEIGHT = 300", {300, 502, kNone, kNone}},
        {"indented ;TOP is read but not known", " ;TOP = 5", {400, 502, kNone, kNone}},
        {"a line starting with [ is skipped", "[SIZE] TOP = 5", {400, 502, kNone, kNone}},
        {"a line starting with ; is skipped", ";TOP = 5", {400, 502, kNone, kNone}},
        {"empty key", "=400", {400, 502, kNone, kNone}},
        {"no =", "TOP 5", {400, 502, kNone, kNone}},
        {"LF only", "HEIGHT = 1\nWIDTH = 2\nTOP = 3\nLEFT = 4\n", {1, 2, 3, 4}},
        {"lone CR is dropped", "HEIGHT = 3\r00\r\nTOP = 1", {300, 502, 1, kNone}},
        {"Ctrl-Z ends the file", "HEIGHT = 300\n\x1AWIDTH = 1", {300, 502, kNone, kNone}},
        {"Ctrl-Z inside a line",
         "TOP = 12\x1A"
         "3",
         {400, 502, 12, kNone}},
        {"last line without end", "TOP = 7", {400, 502, 7, kNone}},
        {"later line wins", "TOP = 1\nTOP = 2", {400, 502, 2, kNone}},
        {"hexadecimal",
         "HEIGHT = $1F4\nWIDTH = 0x200\nTOP = x10\nLEFT = -$10",
         {500, 512, 16, -16}},
        {"second = makes it no number", "TOP = 1 = 2", {400, 502, kNone, kNone}},
        {"empty value", "TOP = 5\nTOP =", {400, 502, 5, kNone}},
        {"out of range",
         "HEIGHT = 2147483648\nTOP = -2147483648",
         {400, 502, -2147483647 - 1, kNone}},
        {"a very long line", "TOP = " + std::string(100000, '1'), {400, 502, kNone, kNone}},
        {"centring values", "TOP = -9999\nLEFT = -9999", {400, 502, kNone, kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSettings got = ReadWindowSettings(c.content);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.left, c.expected.left);
    }
}

TEST(WindowSettings, StrToIntDef) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    for (Case c : {Case{"0", 0}, Case{"+12", 12}, Case{"-12", -12}, Case{"$ff", 255},
                   Case{"0XFF", 255}, Case{"X1", 1}, Case{"$FFFFFFFF", -1}, Case{"$100000000", 7},
                   Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
                   Case{"2147483648", 7}, Case{"", 7}, Case{"-", 7}, Case{"$", 7}, Case{"0x", 7},
                   Case{"1.5", 7}, Case{"1e3", 7}, Case{"--1", 7}}) {
        EXPECT_EQ(StrToIntDef(c.text, 7), c.value) << c.text;
    }
}

TEST(WindowSettings, WrittenExactly) {
    EXPECT_EQ(FormatWindowSettings({400, 502, 184, 261}),
              ";Initialize File for Tarvil\r\n\r\n[SIZE]\r\nHEIGHT = 400\r\nWIDTH = 502\r\n\r\n"
              "[POSITION]\r\nTOP = 184\r\nLEFT = 261\r\n\r\n");
    EXPECT_EQ(ReadWindowSettings(FormatWindowSettings({1, 2, -3, -1200})),
              (WindowSettings{1, 2, -3, -1200}));
}

TEST(WindowSettings, Placement) {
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
    const Case cases[] = {
        {"nothing stored: centred", {400, 502, kNone, kNone}, one, 184, 261},
        {"odd difference drops the fraction", {401, 502, kNone, kNone}, one, 183, 261},
        {"taller than the screen: toward zero", {901, 502, kNone, kNone}, one, -66, 261},
        {"stored position kept", {400, 502, 10, 20}, one, 10, 20},
        {"partly off screen kept", {400, 502, -100, -300}, one, -100, -300},
        {"only LEFT stored: off every screen, centred", {400, 502, kNone, 100}, one, 184, 261},
        {"monitor gone: centred", {400, 502, 100, -1200}, one, 184, 261},
        {"on a monitor to the left: kept", {400, 502, 100, -1200}, two, 100, -1200},
        {"32-bit limits", {INT32_MIN, INT32_MAX, kNone, kNone}, one, 1073742208, -1073741311},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowSettings placed = PlaceWindow(c.stored, primary, c.screens);
        EXPECT_EQ(placed.top, c.top);
        EXPECT_EQ(placed.left, c.left);
        EXPECT_EQ(placed.height, c.stored.height);
        EXPECT_EQ(placed.width, c.stored.width);
    }
    // Centred on a primary display that does not start at the origin.
    const WindowSettings placed = PlaceWindow({400, 502, kNone, kNone}, {1280, 0, 1024, 768}, two);
    EXPECT_EQ(placed.left, 1280 + 261);
}

class SettingsFile : public ::testing::Test {
protected:
    ~SettingsFile() override { platform::ClearInjectedFaults(); }
    test::ScratchFolder folder;
    std::string path = (folder.Path() / "tarvil" / "TARVIL.INI").string();
};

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

TEST_F(SettingsFile, UnreadableFileThrows) {
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    platform::InjectFault(platform::SysCall::Read, EIO);
    EXPECT_THROW((void)LoadWindowSettingsFile(path), platform::OsError);
}

TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    const std::string before = test::ReadFile(path);
    for (platform::SysCall call : {platform::SysCall::Write, platform::SysCall::Rename}) {
        platform::InjectFault(call, ENOSPC);
        EXPECT_THROW(SaveWindowSettingsFile(path, {1, 2, 3, 4}), platform::OsError);
        EXPECT_EQ(test::ReadFile(path), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "tarvil"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(SettingsFile, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    SaveWindowSettingsFile(path, {300, 600, 5, 6});
    ::chmod(path.c_str(), 0444);
    EXPECT_THROW(SaveWindowSettingsFile(path, {1, 2, 3, 4}), platform::OsError);
    EXPECT_EQ(LoadWindowSettingsFile(path), (WindowSettings{300, 600, 5, 6}));
}

}  // namespace
}  // namespace tarvil
