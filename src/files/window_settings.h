#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvil {

// The main window's size and position as TARVIL.INI keeps them: outer height and width, top and
// left, in pixels. A top or left of kNoPosition means the file gave none; a height or width of
// kNoSize means the file gave none that is a number, and the window's default takes its place.
struct WindowSettings {
    static constexpr std::int32_t kNoPosition = -9999;
    static constexpr std::int32_t kNoSize = 0;
    std::int32_t height = kNoSize;
    std::int32_t width = kNoSize;
    std::int32_t top = kNoPosition;
    std::int32_t left = kNoPosition;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The window's size where nothing else decides it: 400 high and 502 wide (the main window widens
// the width to whatever a whole row of its font needs).
inline constexpr std::int32_t kDefaultWindowHeight = 400;
inline constexpr std::int32_t kDefaultWindowWidth = 502;

// The most of a settings file that is read: the rest of a longer one (a link to a file that
// never ends, such as /proc/self/pagemap) is treated as absent.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1024} * 1024;

// Applies the settings file's reading rules to its content: lines end at LF or CR LF, a lone CR
// is dropped, Ctrl-Z ends the file; lines that are empty, start with "[" or ";", or hold no "="
// are skipped; keys HEIGHT, WIDTH, TOP and LEFT (exact case) take a decimal or $/x/0x hexadecimal
// value, a bad one giving kNoSize for a size and the key's value so far for a position.
[[nodiscard]] WindowSettings ReadWindowSettings(std::string_view content);

// The file as it is written: 10 lines, each ended by CR LF.
[[nodiscard]] std::string FormatWindowSettings(const WindowSettings& settings);

// A rectangle on the desktop, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A screen: all of it, and the part of it that windows may fill (without panels and docks).
struct ScreenArea {
    ScreenRect geometry;
    ScreenRect available;
};

// A window's width and height, in pixels.
struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The size the window is given: the stored height and width, each replaced by the default's
// where it is below the minimum's (kNoSize and anything of 0 or less included) or larger than
// the available area of the window's screen: the first of `screens` that holds the stored top
// left corner, else (no corner stored, or on none) the primary display. An available area of no
// size sets no upper limit (no screen is known). The position is left as stored.
[[nodiscard]] WindowSettings SizeWindow(const WindowSettings& stored, const WindowSize& defaults,
                                        const WindowSize& minimum, const ScreenArea& primary,
                                        const std::vector<ScreenArea>& screens);

// Where the window goes: the stored size, and the stored position unless none was stored or it
// would put the window wholly outside every screen, in which case the window is centred on the
// primary display (dividing toward zero).
[[nodiscard]] WindowSettings PlaceWindow(const WindowSettings& stored, const ScreenRect& primary,
                                         const std::vector<ScreenRect>& screens);

// Reads the settings file at `path`, at most its first kMaxSettingsFileBytes: nothing stored
// when there is no such file. Throws OsError when the file exists but cannot be read.
[[nodiscard]] WindowSettings LoadWindowSettingsFile(const std::string& path);

// Writes the settings file whole. The new content is written beside the file and renamed over
// it, so a failure (a full disk) leaves the old file as it was; a file the user may not write
// is refused, as it would be if written in place. A settings file that is a symbolic link stays
// one, and its target gets the new content; the file keeps its access mode. Throws OsError.
void SaveWindowSettingsFile(const std::string& path, const WindowSettings& settings);

}  // namespace tarvil
