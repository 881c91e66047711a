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

RowCellClasses ClassifyRowCells(const CodePageDecoder& decoder, std::string_view row,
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
    const LeadByteSet& leads = decoder.LeadBytes();
    auto mark = [&](std::size_t k, ByteClass byteClass) {
        classes.cells[HexColumn(k)] = byteClass;
        classes.cells[HexColumn(k) + 1] = byteClass;
        if (kFirstCharacter + k < row.size()) {
            classes.cells[kFirstCharacter + k] = byteClass;
        }
    };
    std::size_t k = 0;
    if (characters.FirstIsTrail()) {
        mark(0, ByteClass::kBeyondAscii);
        k = 1;
    }
    while (k < bytes->count) {
        const std::uint8_t b = bytes->bytes[k];
        if (characters.Width(kFirstCharacter + k) == 2) {
            // The trail is the next byte of this row, or the next row's first byte, which a full
            // row carries at its end.
            const auto trail = static_cast<std::uint8_t>(row[kFirstCharacter + k + 1]);
            const ByteClass pair = ClassOfCharacter(decoder.Pair(b, trail));
            mark(k, pair);
            if (k + 1 < bytes->count) {
                mark(k + 1, pair);
            } else {
                classes.cells[kFirstCharacter + k + 1] = pair;
            }
            k += 2;
            continue;
        }
        // A lead byte without its trail (the file ends) is no character.
        mark(k, leads.Contains(b) ? ByteClass::kNoCharacter : ClassOfCharacter(decoder.Single(b)));
        ++k;
    }
    return classes;
}

namespace {

double Linear(std::uint8_t channel) noexcept {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double t) noexcept {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

Rgb Mix(Rgb from, Rgb to, double t) noexcept {
    return {Mix(from.red, to.red, t), Mix(from.green, to.green, t), Mix(from.blue, to.blue, t)};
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

Rgb ReadableShade(Rgb wanted, Rgb background, double minimum) {
    if (ContrastRatio(wanted, background) >= minimum) {
        return wanted;
    }
    // Toward the end of the scale that lies farther from the background.
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    const Rgb end =
        ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    constexpr int kSteps = 64;
    for (int step = 1; step <= kSteps; ++step) {
        const Rgb shade = Mix(wanted, end, static_cast<double>(step) / kSteps);
        if (ContrastRatio(shade, background) >= minimum) {
            return shade;
        }
    }
    return end;
}

std::array<Rgb, kByteClassCount> ByteClassColours(Rgb background, Rgb text) {
    // A light background takes the darker form of each hue, a dark one the lighter form.
    const bool dark = RelativeLuminance(background) < 0.5;
    auto hue = [&](Rgb onLight, Rgb onDark) {
        return ReadableShade(dark ? onDark : onLight, background);
    };
    // A text colour too faint to read is made plainly darker (or lighter) than the dimmed NUL.
    const Rgb plain = ContrastRatio(text, background) >= kMinimumContrast
                          ? text
                          : ReadableShade(text, background, 7.0);
    std::array<Rgb, kByteClassCount> colours{};
    // NUL reads as a quieter form of the text: as near the background as the contrast allows.
    colours[static_cast<std::size_t>(ByteClass::kNul)] = ReadableShade(background, background);
    colours[static_cast<std::size_t>(ByteClass::kPrintableAscii)] = plain;
    colours[static_cast<std::size_t>(ByteClass::kWhitespace)] = hue({0, 128, 0}, {110, 220, 110});
    colours[static_cast<std::size_t>(ByteClass::kControl)] = hue({170, 0, 170}, {240, 120, 240});
    colours[static_cast<std::size_t>(ByteClass::kBeyondAscii)] = hue({0, 80, 200}, {110, 170, 255});
    colours[static_cast<std::size_t>(ByteClass::kNoCharacter)] = hue({200, 60, 0}, {255, 140, 60});
    colours[static_cast<std::size_t>(ByteClass::kPlain)] = plain;
    return colours;
}

}  // namespace tarvil
