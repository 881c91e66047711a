#pragma once

#include <array>

#include <QColor>
#include <QPalette>

#include "view/byte_classes.h"

namespace tarvil {

// The colour of each byte class (indexed by ByteClass) on the palette's Base, its plain text
// being the palette's Text: ByteClassColours, every one keeping 4.5:1 against the base.
using ByteClassPalette = std::array<QColor, kByteClassCount>;
[[nodiscard]] ByteClassPalette ByteClassColoursOf(const QPalette& palette);

}  // namespace tarvil
