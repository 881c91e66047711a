#include "ui/byte_class_colours.h"

namespace tarvil {

namespace {

Rgb ToRgb(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue())};
}

}  // namespace

ByteClassPalette ByteClassColoursOf(const QPalette& palette) {
    // The listing reads like an enabled view also where it sits in a disabled strip.
    const auto colours = ByteClassColours(ToRgb(palette.color(QPalette::Active, QPalette::Base)),
                                          ToRgb(palette.color(QPalette::Active, QPalette::Text)));
    ByteClassPalette result;
    for (std::size_t c = 0; c < colours.size(); ++c) {
        result[c] = QColor(colours[c].red, colours[c].green, colours[c].blue);
    }
    return result;
}

}  // namespace tarvil
