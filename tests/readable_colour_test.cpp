// A colour made readable on a background: WCAG 2's contrast, and the error colour of the bars'
// notices on light and dark palettes.

#include "view/readable_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvil {
namespace {

// WCAG 2's contrast ratio, written out from its definition.
double Reference(Rgb a, Rgb b) {
    auto luminance = [](Rgb c) {
        auto part = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * part(c.red) + 0.7152 * part(c.green) + 0.0722 * part(c.blue);
    };
    const double x = luminance(a);
    const double y = luminance(b);
    return x > y ? (x + 0.05) / (y + 0.05) : (y + 0.05) / (x + 0.05);
}

TEST(ReadableColour, ContrastAsWcagDefinesIt) {
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
    for (int v = 0; v < 256; v += 15) {
        const Rgb grey{v, v, v};
        EXPECT_NEAR(ContrastRatio(grey, {0xC0, 0x10, 0x10}), Reference(grey, {0xC0, 0x10, 0x10}),
                    1e-9);
    }
}

TEST(ReadableColour, TheErrorRedIsReadableOnEveryBackground) {
    const Rgb red{0xC0, 0x10, 0x10};
    struct Case {
        const char* name;
        Rgb background;
    };
    const Case cases[] = {
        {"white", {255, 255, 255}},
        {"Fusion's light window", {0xEF, 0xEF, 0xEF}},
        {"Adwaita's light", {0xF6, 0xF5, 0xF4}},
        {"mid grey", {0x77, 0x77, 0x77}},
        {"Fusion's dark window", {0x35, 0x35, 0x35}},
        {"Breeze dark", {0x31, 0x36, 0x3B}},
        {"a dark red", {0x60, 0x08, 0x08}},
        {"black", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rgb shown = ReadableOn(red, c.background);
        EXPECT_GE(Reference(shown, c.background), kReadableContrast);
        // Still a red: its red part leads.
        EXPECT_GT(shown.red, shown.green);
        EXPECT_GT(shown.red, shown.blue);
    }
    // Where it is readable already, it is kept; where not, changed no more than it must be.
    EXPECT_EQ(ReadableOn(red, {255, 255, 255}), red);
    const Rgb onDark = ReadableOn(red, {0x35, 0x35, 0x35});
    EXPECT_LT(Reference(onDark, {0x35, 0x35, 0x35}), kReadableContrast + 0.1);
}

}  // namespace
}  // namespace tarvil
