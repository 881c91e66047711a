#include "view/byte_classes.h"

#include <algorithm>
#include <cmath>

namespace tarvil {

ByteClass ClassOfCharacter(char32_t codePoint) noexcept {
    if (codePoint == 0) {
        return ByteClass::kNul;
    }
    if (codePoint == U' ' || (codePoint >= 0x09 && codePoint <= 0x0D)) {
        return ByteClass::kWhitespace;
    }
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
        return ByteClass::kControl;
    }
    if (codePoint < 0x7F) {
        return ByteClass::kPrintableAscii;
    }
    if (codePoint == CodePageDecoder::kReplacement) {
        return ByteClass::kNoCharacter;
    }
    return ByteClass::kBeyondAscii;
}

RowCellClasses ClassifyRowCells(const CharacterSet& set, std::string_view row,
                                const RowCharacters& characters) noexcept {
    RowCellClasses classes;
    classes.cells.fill(ByteClass::kPlain);
    if (!characters.IsListingRow()) {
        return classes;
    }
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        return classes;
    }
    // Byte k's hex digits and its character cell; a cell past the row's bytes is one of the
    // bytes a full row carries from the next row, at its end.
    auto mark = [&](std::size_t k, ByteClass byteClass) {
        if (k < bytes->count) {
            classes.cells[HexColumn(k)] = byteClass;
            classes.cells[HexColumn(k) + 1] = byteClass;
        }
        if (kFirstCharacter + k < row.size()) {
            classes.cells[kFirstCharacter + k] = byteClass;
        }
    };
    // The first bytes that end the row before's last character belong to a character beyond
    // ASCII, whatever the set.
    const std::size_t carryIn = std::min(characters.CarryIn(), bytes->count);
    for (std::size_t k = 0; k < carryIn; ++k) {
        mark(k, ByteClass::kBeyondAscii);
    }
    characters.ForEachCharacter(
        kFirstCharacter + carryIn, row.size(),
        [&](char32_t codePoint, std::size_t cell, std::size_t cells) {
            // Each byte of a character takes its character's class (UTF-16's "A" is ASCII in
            // both its bytes); a byte that begins none is no character. A code page's column
            // writes controls and some bytes as ".", so its characters are read from the bytes
            // themselves: the row's, and the trail a full row carries at its end.
            if (set.IsCodePage()) {
                std::uint8_t raw[2] = {};
                const std::size_t k = cell - kFirstCharacter;
                const std::size_t length = std::min<std::size_t>(cells, 2);
                for (std::size_t j = 0; j < length; ++j) {
                    raw[j] = k + j < bytes->count ? bytes->bytes[k + j]
                                                  : static_cast<std::uint8_t>(row[cell + j]);
                }
                const Character c = set.Decode(raw, length, true);
                codePoint = c.length == length ? c.codePoint : CodePageDecoder::kReplacement;
            }
            const ByteClass byteClass = ClassOfCharacter(codePoint);
            for (std::size_t j = 0; j < cells; ++j) {
                mark(cell - kFirstCharacter + j, byteClass);
            }
        });
    return classes;
}

std::array<Rgb, kByteClassCount> ByteClassColours(Rgb background, Rgb text) {
    // A light background takes the darker form of each hue, a dark one the lighter form.
    const bool dark = RelativeLuminance(background) < 0.5;
    auto hue = [&](Rgb onLight, Rgb onDark) {
        return ReadableOn(dark ? onDark : onLight, background);
    };
    // A text colour too faint to read is made plainly darker (or lighter) than the dimmed NUL.
    const Rgb plain = ContrastRatio(text, background) >= kReadableContrast
                          ? text
                          : ReadableOn(text, background, 7.0);
    std::array<Rgb, kByteClassCount> colours{};
    // NUL reads as a quieter form of the text: as near the background as the contrast allows.
    colours[static_cast<std::size_t>(ByteClass::kNul)] = ReadableOn(background, background);
    colours[static_cast<std::size_t>(ByteClass::kPrintableAscii)] = plain;
    colours[static_cast<std::size_t>(ByteClass::kWhitespace)] = hue({0, 128, 0}, {110, 220, 110});
    colours[static_cast<std::size_t>(ByteClass::kControl)] = hue({170, 0, 170}, {240, 120, 240});
    colours[static_cast<std::size_t>(ByteClass::kBeyondAscii)] = hue({0, 80, 200}, {110, 170, 255});
    colours[static_cast<std::size_t>(ByteClass::kNoCharacter)] = hue({200, 60, 0}, {255, 140, 60});
    colours[static_cast<std::size_t>(ByteClass::kPlain)] = plain;
    return colours;
}

}  // namespace tarvil
