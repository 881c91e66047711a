/*
 * Keeps the main window's size and position as INI text and fits stored values to the screens at
 * hand. Reading is lenient: a line without a known key is passed over, and a value not given stays
 * at its marker, kNoSize or kNoPosition. SizeWindow replaces sizes that cannot be used, and
 * PlaceWindow centres a window that would not be seen. PlaceWindow measures with the size it is
 * given and returns it unchanged, so sizing has to come first.
 */
#include "files/window_settings.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/file_io.h"
#include "platform/os_error.h"
#include "text/str_to_int.h"
#include "text/trim_blanks.h"

namespace tarvil {

namespace {

// A repeated key overwrites the earlier one. After "HEIGHT = 300", a line "HEIGHT = tall" puts the
// height back to kNoSize, while the same pair for TOP keeps 300.
void ApplyLine(std::string_view line, WindowSettings& settings) {
    if (line.empty() || line.front() == '[' || line.front() == ';') {
        return;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    const std::string_view value = TrimBlanks(line.substr(equals + 1));
    if (key == "HEIGHT") {
        settings.height = StrToIntDef(value, WindowSettings::kNoSize);
    } else if (key == "WIDTH") {
        settings.width = StrToIntDef(value, WindowSettings::kNoSize);
    } else if (key == "TOP") {
        settings.top = StrToIntDef(value, settings.top);
    } else if (key == "LEFT") {
        settings.left = StrToIntDef(value, settings.left);
    }
}

}  // namespace

WindowSettings ReadWindowSettings(std::string_view content) {
    WindowSettings settings;
    std::string line;
    // Runs one step past the last character so that a last line without LF is applied too. On that
    // step the size test in `atEnd` comes first and keeps content[i] from being read.
    for (std::size_t i = 0; i <= content.size(); ++i) {
        const bool atEnd = i == content.size() || content[i] == '\x1A';
        if (atEnd || content[i] == '\n') {
            ApplyLine(line, settings);  // an empty last "line" after a final LF is skipped
            line.clear();
            if (atEnd) {
                break;
            }
        } else if (content[i] != '\r') {
            line.push_back(content[i]);
        }
    }
    return settings;
}

std::string FormatWindowSettings(const WindowSettings& s) {
    const std::string lines[] = {
        ";Initialize File for Tarvil",
        "",
        "[SIZE]",
        "HEIGHT = " + std::to_string(s.height),
        "WIDTH = " + std::to_string(s.width),
        "",
        "[POSITION]",
        "TOP = " + std::to_string(s.top),
        "LEFT = " + std::to_string(s.left),
        "",
    };
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

WindowSettings SizeWindow(const WindowSettings& stored, const WindowSize& defaults,
                          const WindowSize& minimum, const ScreenArea& primary,
                          const std::vector<ScreenArea>& screens) {
    using Wide = std::int64_t;
    // The right and bottom edges are outside: a screen at x 0, 1920 wide, holds a left of 1919 but
    // not 1920, which falls to a neighbour starting there. The sums are 64 bits wide so that they
    // cannot overflow.
    auto holdsCorner = [&stored](const ScreenArea& s) {
        const ScreenRect& g = s.geometry;
        return stored.left >= g.x && stored.left < Wide{g.x} + g.width && stored.top >= g.y &&
               stored.top < Wide{g.y} + g.height;
    };
    ScreenRect available = primary.available;
    if (stored.top != WindowSettings::kNoPosition && stored.left != WindowSettings::kNoPosition) {
        const auto screen = std::find_if(screens.begin(), screens.end(), holdsCorner);
        if (screen != screens.end()) {
            available = screen->available;
        }
    }
    // A size of 0 or less is never taken, whatever the minimum.
    auto fit = [](std::int32_t value, std::int32_t least, int most, std::int32_t fallback) {
        const bool tooSmall = value < std::max(least, std::int32_t{1});
        const bool tooLarge = most > 0 && value > most;
        // A value out of bounds is replaced, not cut to the nearest bound: with at most 1040
        // allowed and a fallback of 400, a height of 1100 becomes 400. The fallback itself is not
        // tested.
        return tooSmall || tooLarge ? fallback : value;
    };
    WindowSettings sized = stored;
    sized.height = fit(stored.height, minimum.height, available.height, defaults.height);
    sized.width = fit(stored.width, minimum.width, available.width, defaults.width);
    return sized;
}

WindowSettings PlaceWindow(const WindowSettings& stored, const ScreenRect& primary,
                           const std::vector<ScreenRect>& screens) {
    // Stored values may lie anywhere in 32 bits ($80000000 is a valid HEIGHT), so the sums and
    // differences are formed in 64 bits, and a centred position outside 32 bits is cut to fit.
    using Wide = std::int64_t;
    WindowSettings placed = stored;
    bool centre =
        stored.top == WindowSettings::kNoPosition && stored.left == WindowSettings::kNoPosition;
    if (!centre) {
        // A position that shows no part of the window on any screen (one coordinate missing,
        // or a monitor that is gone) would lose the window.
        bool visible = false;
        // Touching an edge is not enough: a window at left -502, 502 wide, ends at 0 and shows
        // nothing on a screen that starts at 0. With no screens in the list the window is centred.
        for (const ScreenRect& s : screens) {
            const Wide right = Wide{stored.left} + stored.width;
            const Wide bottom = Wide{stored.top} + stored.height;
            if (stored.left < Wide{s.x} + s.width && right > s.x &&
                stored.top < Wide{s.y} + s.height && bottom > s.y) {
                visible = true;
            }
        }
        centre = !visible;
    }
    // On a 1920 by 1080 display at 0,0, a window 502 wide and 400 high gets left 709 and top 340;
    // one 1181 high gets top -50, from -101 / 2.
    if (centre) {
        auto fit = [](Wide value) {
            return static_cast<std::int32_t>(
                std::clamp<Wide>(value, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
        };
        // Division in C++ drops the fraction toward zero, as the placement rule asks.
        placed.top = fit(primary.y + (Wide{primary.height} - stored.height) / 2);
        placed.left = fit(primary.x + (Wide{primary.width} - stored.width) / 2);
    }
    return placed;
}

WindowSettings LoadWindowSettingsFile(const std::string& path) {
    if (!platform::FileExists(path)) {
        return {};
    }
    // A line cut off by the byte limit is still applied as far as it was read.
    return ReadWindowSettings(platform::ReadFileStart(path, kMaxSettingsFileBytes));
}

void SaveWindowSettingsFile(const std::string& path, const WindowSettings& settings) {
    // The folder has to exist first, since the new content is written beside the file.
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFileContents(path, FormatWindowSettings(settings));
}

}  // namespace tarvil
