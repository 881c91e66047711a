#pragma once

namespace tarvil {

// A colour of the screen, each part 0 to 255 (sRGB).
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The least contrast between a text and its background that WCAG 2 asks of ordinary text.
inline constexpr double kReadableContrast = 4.5;

// WCAG 2's relative luminance (0 for black, 1 for white), and the contrast ratio of two colours,
// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
[[nodiscard]] double RelativeLuminance(Rgb colour) noexcept;
[[nodiscard]] double ContrastRatio(Rgb a, Rgb b) noexcept;

// `colour` as it is, where it stands out from `background` by at least `ratio`; else mixed with
// black, on a light background, or white, on a dark one, just far enough that it does: a red
// stays a red, darker or lighter.
[[nodiscard]] Rgb ReadableOn(Rgb colour, Rgb background, double ratio = kReadableContrast) noexcept;

}  // namespace tarvil
