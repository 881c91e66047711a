#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvil {

// The main window's size and position as TARVIL.INI keeps them: outer height and width, top and
// left, in pixels. A top or left of kNoPosition means the file gave none.
struct WindowSettings {
    static constexpr std::int32_t kNoPosition = -9999;
    std::int32_t height = 400;
    std::int32_t width = 502;
    std::int32_t top = kNoPosition;
    std::int32_t left = kNoPosition;

    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// Applies the settings file's reading rules to its content: lines end at LF or CR LF, a lone CR
// is dropped, Ctrl-Z ends the file; lines that are empty, start with "[" or ";", or hold no "="
// are skipped; keys HEIGHT, WIDTH, TOP and LEFT (exact case) take a decimal or $/x/0x hexadecimal
// value, a bad one giving 400, 502, or the key's value so far.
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

// Where the window goes: the stored size, and the stored position unless none was stored or it
// would put the window wholly outside every screen, in which case the window is centred on the
// primary display (dividing toward zero).
[[nodiscard]] WindowSettings PlaceWindow(const WindowSettings& stored, const ScreenRect& primary,
                                         const std::vector<ScreenRect>& screens);

// Reads the settings file at `path`: the defaults when there is no such file. Throws OsError
// when the file exists but cannot be read.
[[nodiscard]] WindowSettings LoadWindowSettingsFile(const std::string& path);

// Writes the settings file whole. The new content is written beside the file and renamed over
// it, so a failure (a full disk) leaves the old file as it was; a file the user may not write
// is refused, as it would be if written in place. A settings file that is a symbolic link stays
// one, and its target gets the new content; the file keeps its access mode. Throws OsError.
void SaveWindowSettingsFile(const std::string& path, const WindowSettings& settings);

}  // namespace tarvil
