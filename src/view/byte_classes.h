#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "listing/code_page.h"
#include "listing/row_layout.h"
#include "view/row_characters.h"

namespace tarvil {

// What a byte of the listing is, by the character it belongs to in the character set in use:
// the classes the hex and character fields are coloured by.
enum class ByteClass : std::uint8_t {
    kNul,             // U+0000
    kPrintableAscii,  // U+0021 to U+007E
    kWhitespace,      // tab, line feed, vertical tab, form feed, carriage return, space
    kControl,         // every other C0 or C1 control, and DEL
    kBeyondAscii,     // the bytes of a multi-byte character, or a one-byte character past ASCII
    kNoCharacter,     // a byte that is no character of the set (shown as U+FFFD)
    kPlain,           // no byte's cell: the offset, blanks, text that is no listing row
};
inline constexpr std::size_t kByteClassCount = 7;

// The class of the bytes of a character: its code point alone decides it, so a byte of a
// multi-byte character is kBeyondAscii unless the character is ASCII (UTF-16's "41 00" is an A,
// kPrintableAscii; its "00 00", kNul); the replacement character is kNoCharacter.
[[nodiscard]] ByteClass ClassOfCharacter(char32_t codePoint) noexcept;

// The class of every cell of a row of a listing view's text, as its bytes are shown: each byte's
// two hex digits and its character's cells (the trail carried at the end of a full row
// included) take the class of the character the byte belongs to; every other cell is kPlain. A
// row whose first byte is the trail of a pair begun in the row before gives that byte
// kBeyondAscii (the pair's lead, and so its character, is in the row before).
struct RowCellClasses {
    std::array<ByteClass, kLongestCharacterRow> cells{};

    [[nodiscard]] ByteClass At(std::size_t cell) const noexcept {
        return cell < cells.size() ? cells[cell] : ByteClass::kPlain;
    }
};
[[nodiscard]] RowCellClasses ClassifyRowCells(const CodePageDecoder& decoder, std::string_view row,
                                              const RowCharacters& characters) noexcept;

// A colour of the screen, 8 bits a channel.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The relative luminance of a colour (0 for black to 1 for white) and the contrast ratio of two
// colours (1 to 21), as the Web Content Accessibility Guidelines define them.
[[nodiscard]] double RelativeLuminance(Rgb colour) noexcept;
[[nodiscard]] double ContrastRatio(Rgb a, Rgb b) noexcept;

// The minimum contrast of a class's colour against the background it is drawn on.
inline constexpr double kMinimumContrast = 4.5;

// `wanted`, moved toward black on a light background and toward white on a dark one (whichever
// gives the greater contrast can reach it) in small steps, until it keeps `minimum` contrast
// against `background`; `wanted` itself when it already does. Black or white where nothing
// between reaches it.
[[nodiscard]] Rgb ReadableShade(Rgb wanted, Rgb background, double minimum = kMinimumContrast);

// The colour of each class (indexed by ByteClass) drawn on `background`, the plain text being
// `text`: NUL dimmed toward the background, the others in hues of their own (whitespace green,
// other controls magenta, characters beyond ASCII blue, bytes that are no character orange-red),
// printable ASCII and kPlain in the text's own colour; each shaded by ReadableShade to keep
// kMinimumContrast against the background, on light and dark themes alike.
[[nodiscard]] std::array<Rgb, kByteClassCount> ByteClassColours(Rgb background, Rgb text);

}  // namespace tarvil
