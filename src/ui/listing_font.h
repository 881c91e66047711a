#pragma once

#include <QFont>
#include <QString>

namespace tarvil {

// The fixed-pitch font of the listing and its header for a code page, at 12 pixels: Noto Sans
// Mono CJK JP, SC, KR or TC for 932, 936, 949 or 950, DejaVu Sans Mono for the single-byte
// pages; the system's fixed-pitch font where that one is not installed.
[[nodiscard]] QString ListingFontFamily(int codePage);
[[nodiscard]] QFont ListingFont(int codePage);

}  // namespace tarvil
