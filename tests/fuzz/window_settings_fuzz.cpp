// The settings file: any content is read without failing; what is read, written again, has
// exactly the written layout and reads back to the same values; the window is sized and placed
// from any values without overflow (UndefinedBehaviorSanitizer watches): each size is the stored
// one where that is usable on the window's screen and the default otherwise, and the window
// either keeps a position that shows it on a screen or is centred on the primary display.
//
// Input: a settings file's content. Its first 16 bytes also give four values directly, and its
// last byte picks the screens.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "files/window_settings.h"
#include "fuzz_check.h"
#include "text/str_to_int.h"

namespace {

using tarvil::ScreenArea;
using tarvil::ScreenRect;
using tarvil::WindowSettings;
using tarvil::WindowSize;

void CheckWrittenAndReadBack(const WindowSettings& s) {
    const std::string text = tarvil::FormatWindowSettings(s);
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  ";Initialize File for Tarvil\r\n\r\n[SIZE]\r\nHEIGHT = %d\r\nWIDTH = %d\r\n\r\n"
                  "[POSITION]\r\nTOP = %d\r\nLEFT = %d\r\n\r\n",
                  static_cast<int>(s.height), static_cast<int>(s.width), static_cast<int>(s.top),
                  static_cast<int>(s.left));
    FUZZ_REQUIRE(text == expected);
    FUZZ_REQUIRE(tarvil::ReadWindowSettings(text) == s);
    // The value conversion round-trips decimal and 32-bit hexadecimal.
    FUZZ_REQUIRE(tarvil::StrToIntDef(std::to_string(s.height), 0) == s.height);
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(s.width));
    FUZZ_REQUIRE(tarvil::StrToIntDef(hex, 0) == s.width);
}

bool Visible(const WindowSettings& w, const std::vector<ScreenRect>& screens) {
    for (const ScreenRect& s : screens) {
        const std::int64_t left = w.left;
        const std::int64_t top = w.top;
        if (left < std::int64_t{s.x} + s.width && left + w.width > s.x &&
            top < std::int64_t{s.y} + s.height && top + w.height > s.y) {
            return true;
        }
    }
    return false;
}

// True when `at` is where a window of `size` stands centred on [start, start + extent): the
// halves differ by at most the pixel the division dropped, unless the place was clamped into
// 32 bits.
bool Centred(std::int32_t at, int start, int extent, std::int32_t size) {
    if (at == std::numeric_limits<std::int32_t>::min() ||
        at == std::numeric_limits<std::int32_t>::max()) {
        return true;
    }
    const std::int64_t twice = 2 * (std::int64_t{at} - start) + size;
    return twice >= std::int64_t{extent} - 1 && twice <= std::int64_t{extent} + 1;
}

// Whether `value` is a size the window may keep: at least the minimum (and 1), at most the
// screen's available extent, where that is known.
bool Usable(std::int32_t value, std::int32_t minimum, int available) {
    return value >= std::max(minimum, std::int32_t{1}) && (available <= 0 || value <= available);
}

void CheckPlacement(const WindowSettings& stored, const std::vector<ScreenArea>& areas) {
    const ScreenArea& primary = areas.front();
    std::vector<ScreenRect> screens;
    screens.reserve(areas.size());
    for (const ScreenArea& a : areas) {
        screens.push_back(a.geometry);
    }
    const WindowSize defaults{566, 400};
    const WindowSize minimum{184, 90};
    const WindowSettings sized = tarvil::SizeWindow(stored, defaults, minimum, primary, areas);
    FUZZ_REQUIRE(sized.top == stored.top && sized.left == stored.left);
    // A size is either kept or the default; one kept is usable on some screen, and one that is
    // usable on every screen is kept.
    for (const auto& [got, was, least, fallback, extent] :
         {std::tuple{sized.height, stored.height, minimum.height, defaults.height,
                     &ScreenRect::height},
          std::tuple{sized.width, stored.width, minimum.width, defaults.width,
                     &ScreenRect::width}}) {
        FUZZ_REQUIRE(got == was || got == fallback);
        bool anywhere = false;
        bool everywhere = true;
        for (const ScreenArea& a : areas) {
            const bool usable = Usable(was, least, a.available.*extent);
            anywhere = anywhere || usable;
            everywhere = everywhere && usable;
        }
        if (got == was && was != fallback) {
            FUZZ_REQUIRE(anywhere);
        }
        if (everywhere) {
            FUZZ_REQUIRE(got == was);
        }
    }

    const WindowSettings placed = tarvil::PlaceWindow(sized, primary.geometry, screens);
    FUZZ_REQUIRE(placed.height == sized.height && placed.width == sized.width);
    const bool none =
        sized.top == WindowSettings::kNoPosition && sized.left == WindowSettings::kNoPosition;
    if (!none && Visible(sized, screens)) {
        FUZZ_REQUIRE(placed.top == sized.top && placed.left == sized.left);
    } else {
        FUZZ_REQUIRE(
            Centred(placed.top, primary.geometry.y, primary.geometry.height, sized.height));
        FUZZ_REQUIRE(Centred(placed.left, primary.geometry.x, primary.geometry.width, sized.width));
    }
}

// Screens, the primary first: each with its whole area and the part left by panels.
const std::vector<ScreenArea> kLayouts[] = {
    {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}},
    {{{0, 0, 1024, 768}, {0, 24, 1024, 744}}, {{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}}},
    {{{1280, 0, 1920, 1080}, {1280, 0, 1920, 1040}},
     {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
     {{3200, -600, 1080, 1920}, {3264, -600, 1016, 1920}}},
    {{{0, 0, 7680, 4320}, {0, 0, 7680, 4320}}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::vector<ScreenArea>& screens =
        kLayouts[size == 0 ? 0 : data[size - 1] % std::size(kLayouts)];

    const WindowSettings read = tarvil::ReadWindowSettings(content);
    CheckWrittenAndReadBack(read);
    CheckPlacement(read, screens);

    if (size >= 16) {
        std::int32_t values[4];
        std::memcpy(values, data, sizeof values);
        const WindowSettings direct{values[0], values[1], values[2], values[3]};
        CheckWrittenAndReadBack(direct);
        CheckPlacement(direct, screens);
    }
    return 0;
}
