#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvil {

// Where the inspector's dock sits: docked on one side of the listing, or a window of its own.
enum class DockPlace { kLeft, kRight, kTop, kBottom, kFloating };

// The window's geometry of a dock that floats, in pixels.
struct DockGeometry {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const DockGeometry&, const DockGeometry&) = default;
};

// The view's options that the main window keeps from one run to the next, in VIEW.INI beside
// TARVIL.INI (which keeps exactly its own lines): whether the inspector is shown and where it
// sits, and whether the bytes are coloured by class.
struct ViewOptions {
    bool inspectorShown = false;
    DockPlace inspectorPlace = DockPlace::kRight;
    // The docked inspector's width (left or right) or height (top or bottom); 0 for its own.
    std::int32_t inspectorSize = 0;
    // Where a floating inspector stands; only kept while it floats.
    std::optional<DockGeometry> floating;
    bool colourByteClasses = true;
    friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

// The most of the file that is read: a longer file is no file of ours, and read as none.
inline constexpr std::size_t kMaxViewOptionsBytes = 4096;

// The file's name beside the settings file.
inline constexpr std::string_view kViewOptionsFileName = "VIEW.INI";

// The options in `content`, lines ended by CR LF or LF: "[View]", then "Key=value" lines for
// Inspector (0 or 1), InspectorPlace (Left, Right, Top, Bottom or Floating), InspectorSize (0 to
// 100000), InspectorGeometry (four numbers "left,top,width,height", the width and height 1 to
// 100000) and ColourByteClasses (0 or 1), in any order, each at most once; a key left out keeps
// its default. Anything else (an unknown key or line, a bad value, more than
// kMaxViewOptionsBytes) makes the whole file read as none: nullopt.
[[nodiscard]] std::optional<ViewOptions> ReadViewOptions(std::string_view content);
// The file as it is written, every key, each line ended by CR LF (InspectorGeometry only while
// the inspector floats).
[[nodiscard]] std::string FormatViewOptions(const ViewOptions& options);

// The options in the file at `path`: the defaults when there is no such file or it reads as
// none. Throws OsError when the file exists but cannot be read.
[[nodiscard]] ViewOptions LoadViewOptionsFile(const std::string& path);
// Writes the file whole, beside it and renamed over it (as SaveWindowSettingsFile does), its
// folder made first. Throws OsError.
void SaveViewOptionsFile(const std::string& path, const ViewOptions& options);

}  // namespace tarvil
