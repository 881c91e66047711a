#include "view/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace tarvil {

namespace {

double Linear(int part) noexcept {
    const double c = std::clamp(part, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Rgb Mix(Rgb colour, Rgb with, double share) noexcept {
    auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {mix(colour.red, with.red), mix(colour.green, with.green), mix(colour.blue, with.blue)};
}

}  // namespace

double RelativeLuminance(Rgb colour) noexcept {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) noexcept {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableOn(Rgb colour, Rgb background, double ratio) noexcept {
    if (ContrastRatio(colour, background) >= ratio) {
        return colour;
    }
    // Toward whichever end stands out more from the background; one of them always reaches 4.5.
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    const Rgb end =
        ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    // The contrast grows as the share of the end grows: the least share that is enough.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        if (ContrastRatio(Mix(colour, end, middle), background) >= ratio) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return Mix(colour, end, high);
}

}  // namespace tarvil
