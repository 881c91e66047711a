#pragma once

#include <string>

namespace tarvil {

// The texts of the About box.
struct AboutTexts {
    std::string caption;
    std::string productName;
    std::string version;
    std::string copyright;
};

// The form's own texts, shown where the program file carries no version information.
[[nodiscard]] AboutTexts PlaceholderAboutTexts();

// Reads the About box's texts from the version block of the program file at `programPath`:
// caption "About " + `title`; the product name; "Version " + product version + " (" + file
// version + ")"; the copyright line. A value that is missing leaves its placeholder (the version
// line needs the product version; the file version is added when present).
[[nodiscard]] AboutTexts ReadAboutTexts(const std::string& programPath, const std::string& title);

}  // namespace tarvil
