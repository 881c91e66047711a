#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "listing/character_set.h"
#include "view/data_inspector.h"
#include "view/listing_bytes.h"

namespace tarvil {

class ListingDocument;

// The name Unicode gives a character ("CJK UNIFIED IDEOGRAPH-65E5", "LATIN SMALL LETTER E WITH
// ACUTE"), or empty where none is known. The user interface asks the system's Unicode library.
using CharacterNameLookup = std::string (*)(char32_t codePoint);

// The most bytes before the inspected byte that are read to find where its character starts.
inline constexpr std::size_t kCharacterLookBack = 32;

// The labels of the character's rows, in the order they come.
inline constexpr std::string_view kCharacterLabel = "Character";
inline constexpr std::string_view kCharacterNameLabel = "Character name";
inline constexpr std::string_view kCharacterBytesLabel = "Character bytes";
inline constexpr std::string_view kAsUtf8Label = "As UTF-8";
inline constexpr std::string_view kAsUtf16LeLabel = "As UTF-16 LE";

// The character that covers window[at], read in `set`: `window` holds the bytes around it, from
// `windowOffset` in the file, the file ending where the window does when `atEnd`. Its character
// starts at or before `at`: a scan from the place ScanStart gives (within kCharacterLookBack
// bytes before `at`) finds where, as the listing pairs the bytes; where no such place is near
// enough (a long run of lead bytes), the character is read from `at`.
//
// The rows: "Character", the glyph and the code point ("日 U+65E5", a control's code point
// alone, "No character" for bytes that are none of the set); "Character name", its name where
// `names` knows one (else empty); "Character bytes", its bytes ("E6 97 A5", followed by
// ", from 0x0000000F" where the character begins before the inspected byte); and where the set
// is not UTF-8, or not UTF-16 LE, the same bytes read in that encoding: the glyph and code point
// with the bytes they take ("日 U+65E5 (E6 97 A5)"), "Invalid (93)" where no character starts,
// "-" where the file ends inside one.
[[nodiscard]] std::vector<InspectorRow> InspectCharacter(const CharacterSet& set,
                                                         std::span<const std::uint8_t> window,
                                                         std::size_t at, ByteOffset windowOffset,
                                                         bool atEnd, CharacterNameLookup names);

// Where the inspector reads: the caret's byte, or the first byte of the selection; with the
// bytes selected (0 for none).
struct InspectedPlace {
    ByteOffset offset = 0;
    std::size_t selected = 0;
};
[[nodiscard]] std::optional<InspectedPlace> InspectedPlaceOf(const ListingDocument& document);

// Every row of the inspector for `document`: the character's rows (InspectCharacter, in `set`),
// then the values of the bytes (InspectBytes); all values "-" where the caret stands at no byte
// (nullopt place). Reads at most kCharacterLookBack + kInspectedBytes bytes.
[[nodiscard]] std::vector<InspectorRow> InspectDocument(const ListingDocument& document,
                                                        const CharacterSet& set,
                                                        CharacterNameLookup names,
                                                        UtcOffsetLookup localOffset);

}  // namespace tarvil
