/*
 * Turns the inspector's and the byte colours' settings into a small INI text and back. Loading
 * hands the text to a strict parser and takes the defaults for everything when the parser refuses
 * it, so a half-read set of options does not get out. Saving formats the options and replaces the
 * file. Both directions share the table of place names and the bound on numbers, and the writer
 * clamps its numbers to what the parser accepts; a change to the keys or ranges on one side needs
 * the same change on the other.
 */
#include "files/view_options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/file_io.h"

namespace tarvil {

namespace {

constexpr std::int32_t kLargestSize = 100000;

// One table for both directions: the parser looks up by exact name, the formatter by value. The
// formatter dereferences its result without a test, so each DockPlace value needs a row here.
constexpr std::array<std::pair<std::string_view, DockPlace>, 5> kPlaces{{
    {"Left", DockPlace::kLeft},
    {"Right", DockPlace::kRight},
    {"Top", DockPlace::kTop},
    {"Bottom", DockPlace::kBottom},
    {"Floating", DockPlace::kFloating},
}};

std::optional<bool> ReadFlag(std::string_view value) {
    if (value == "0") {
        return false;
    }
    if (value == "1") {
        return true;
    }
    return std::nullopt;
}

// A decimal number, a "-" before it allowed where `allowNegative`, in [-kLargestSize,
// kLargestSize].
std::optional<std::int32_t> ReadNumber(std::string_view value, bool allowNegative) {
    // Seven characters hold the longest form needed, "-100000". Padding counts too: "00000001" is
    // refused although its value is in range.
    if (value.empty() || value.size() > 7 || (value[0] == '-' && !allowNegative) ||
        value[0] == '+') {
        return std::nullopt;
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character that is no digit and still reports success: "12x"
    // gives 12 with `end` at the "x". Hence the test that the value was used up.
    if (error != std::errc() || end != value.data() + value.size() || number > kLargestSize ||
        number < -kLargestSize) {
        return std::nullopt;
    }
    return number;
}

std::optional<DockGeometry> ReadGeometry(std::string_view value) {
    std::array<std::int32_t, 4> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::size_t comma = value.find(',');
        // A comma must follow each of the first three numbers and not the fourth: "1,2,3" fails at
        // its third number, "1,2,3,4,5" at its fourth.
        if ((comma == std::string_view::npos) != (i + 1 == numbers.size())) {
            return std::nullopt;
        }
        const std::optional<std::int32_t> number = ReadNumber(value.substr(0, comma), i < 2);
        if (!number) {
            return std::nullopt;
        }
        numbers[i] = *number;
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    if (numbers[2] < 1 || numbers[3] < 1) {
        return std::nullopt;
    }
    return DockGeometry{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace

std::optional<ViewOptions> ReadViewOptions(std::string_view content) {
    if (content.size() > kMaxViewOptionsBytes) {
        return std::nullopt;
    }
    ViewOptions options;
    bool sectionSeen = false;
    unsigned seen = 0;  // bit k: the k-th key was read
    // Each pass cuts one line off the front. A last line without LF is read too, and a final LF
    // leaves no empty line behind; an empty line anywhere else has no "=" and refuses the file.
    while (!content.empty()) {
        std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!sectionSeen) {
            if (line != "[View]") {
                return std::nullopt;
            }
            sectionSeen = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        // An unknown key leaves `good` false and so ends in the same refusal as a bad value. The
        // value_or fallbacks below are then dropped with the rest of `options`.
        unsigned bit = 0;
        bool good = false;
        if (key == "Inspector") {
            bit = 1U;
            const std::optional<bool> flag = ReadFlag(value);
            good = flag.has_value();
            options.inspectorShown = flag.value_or(false);
        } else if (key == "InspectorPlace") {
            bit = 2U;
            const auto* place = std::find_if(kPlaces.begin(), kPlaces.end(),
                                             [&](const auto& p) { return p.first == value; });
            good = place != kPlaces.end();
            if (good) {
                options.inspectorPlace = place->second;
            }
        } else if (key == "InspectorSize") {
            bit = 4U;
            const std::optional<std::int32_t> size = ReadNumber(value, false);
            good = size.has_value();
            options.inspectorSize = size.value_or(0);
        } else if (key == "InspectorGeometry") {
            bit = 8U;
            options.floating = ReadGeometry(value);
            good = options.floating.has_value();
        } else if (key == "ColourByteClasses") {
            bit = 16U;
            const std::optional<bool> flag = ReadFlag(value);
            good = flag.has_value();
            options.colourByteClasses = flag.value_or(true);
        }
        if (!good || (seen & bit) != 0) {
            return std::nullopt;
        }
        seen |= bit;
    }
    if (!sectionSeen) {
        return std::nullopt;
    }
    // A geometry belongs to a floating inspector only.
    if (options.inspectorPlace != DockPlace::kFloating) {
        // This waits for the last line because keys come in any order: a geometry may be read
        // before the place that makes it void.
        options.floating.reset();
    }
    return options;
}

std::string FormatViewOptions(const ViewOptions& options) {
    std::string text = "[View]\r\n";
    text += options.inspectorShown ? "Inspector=1\r\n" : "Inspector=0\r\n";
    const auto* place = std::find_if(kPlaces.begin(), kPlaces.end(), [&](const auto& p) {
        return p.second == options.inspectorPlace;
    });
    text += "InspectorPlace=";
    text += place->first;
    text += "\r\nInspectorSize=";
    // A single number out of range would make the parser refuse the whole file, so 250000 is
    // written as 100000.
    text += std::to_string(std::clamp(options.inspectorSize, 0, kLargestSize));
    text += "\r\n";
    if (options.inspectorPlace == DockPlace::kFloating && options.floating) {
        const DockGeometry& g = *options.floating;
        text +=
            "InspectorGeometry=" + std::to_string(std::clamp(g.left, -kLargestSize, kLargestSize)) +
            "," + std::to_string(std::clamp(g.top, -kLargestSize, kLargestSize)) + "," +
            std::to_string(std::clamp(g.width, 1, kLargestSize)) + "," +
            std::to_string(std::clamp(g.height, 1, kLargestSize)) + "\r\n";
    }
    text += options.colourByteClasses ? "ColourByteClasses=1\r\n" : "ColourByteClasses=0\r\n";
    return text;
}

ViewOptions LoadViewOptionsFile(const std::string& path) {
    if (!platform::FileExists(path)) {
        return {};
    }
    platform::File file = platform::File::OpenForReading(path);
    // Read in blocks until past the limit, to tell a file that is too long; a block of 4096
    // bytes suits files that only take reads of whole records (/proc/self/pagemap).
    std::string content;
    char buffer[4096];
    // A file of exactly 4096 bytes needs a second read, which returns 0, to show that it ends
    // there. One of 5000 leaves the loop above the limit, and ReadViewOptions refuses it by its
    // size.
    while (content.size() <= kMaxViewOptionsBytes) {
        const std::size_t got = file.Read(buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        content.append(buffer, got);
    }
    file.Close();
    return ReadViewOptions(content).value_or(ViewOptions());
}

void SaveViewOptionsFile(const std::string& path, const ViewOptions& options) {
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFileContents(path, FormatViewOptions(options));
}

}  // namespace tarvil
