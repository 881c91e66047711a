/*
 * Builds the inspector's rows for the place a document points at: the character there in the set
 * in use, then the same bytes read as other values. The place is the selection's first byte, or
 * else the caret. A window of bytes from a little before that place is read once, so that the
 * start of a multi-byte character can be found behind it. The character rows use the window from
 * that start, while the value rows begin at the place itself.
 */
#include "view/document_inspector.h"

#include <algorithm>
#include <array>

#include "text/unicode.h"
#include "view/character_codes.h"
#include "view/listing_document.h"

namespace tarvil {

namespace {

// Whether a glyph is drawn for the character: not for a control, the replacement character
// that stands for bytes that are none, a surrogate, or a private-use character, which no font
// draws as its user meant it.
bool HasGlyph(char32_t c) noexcept {
    // D800 to F8FF takes in the surrogates and the private-use area that follows them directly;
    // F0000 and up are the private-use planes.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != U'\uFFFD' &&
           !(c >= 0xD800 && c <= 0xF8FF) && c < 0xF0000;
}

// A letter A gives "A U+0041"; a line feed, having no glyph, gives "U+000A" alone.
std::string GlyphAndCode(char32_t c) {
    std::string text;
    if (HasGlyph(c)) {
        AppendUtf8(c, text);
        text += ' ';
    }
    return text + CodePointText(c);
}

// Leaves the big-endian value unset and the selection mark off, as character rows have neither.
InspectorRow Row(std::string_view label, std::size_t width, std::string value) {
    InspectorRow row;
    row.label = label;
    row.width = width;
    row.value = std::move(value);
    return row;
}

// The bytes must be those the character was read from, since its length is used to slice them.
std::string AsUnicode(const FirstCharacter& read, std::span<const std::uint8_t> bytes) {
    switch (read.status) {
        case FirstCharacter::Status::Character:
            return GlyphAndCode(read.codePoint) + " (" + HexPairs(bytes.first(read.length)) + ")";
        case FirstCharacter::Status::Invalid:
            return "Invalid (" + HexPairs(bytes.first(read.length)) + ")";
        case FirstCharacter::Status::CutOff:
            break;
    }
    return "-";
}

// Where the character that covers window[at] starts.
std::size_t CharacterStart(const CharacterSet& set, std::span<const std::uint8_t> window,
                           std::size_t at, ByteOffset windowOffset, bool atEnd) {
    // The scan looks back at most kCharacterLookBack bytes, and no further than the window's own
    // start. Without a place to scan from, the byte itself is taken as the start.
    const std::optional<std::size_t> from =
        set.ScanStart(window.data(), at, std::min(at, kCharacterLookBack), windowOffset);
    if (!from) {
        return at;
    }
    std::size_t place = *from;
    while (place < at) {
        const Character c = set.Decode(window.data() + place, window.size() - place, atEnd);
        // A length of 0 means nothing could be decoded here; going on would loop for ever.
        if (c.length == 0) {
            break;
        }
        // The first character to reach past the byte covers it. For E6 97 A5 in UTF-8 with the
        // byte at 2 and the scan from 0, 0 + 3 > 2 gives 0.
        if (place + c.length > at) {
            return place;
        }
        place += c.length;
    }
    return at;
}

}  // namespace

std::vector<InspectorRow> InspectCharacter(const CharacterSet& set,
                                           std::span<const std::uint8_t> window, std::size_t at,
                                           ByteOffset windowOffset, bool atEnd,
                                           CharacterNameLookup names) {
    std::vector<InspectorRow> rows;
    const bool utf8 = set.Kind() == CharacterSetKind::kUtf8;
    const bool utf16Le = set.Kind() == CharacterSetKind::kUtf16Le;
    // Nothing to read, as at the end of the listing or without a caret. The same labels come in
    // the same order as below, so the rows do not shift when the caret moves here.
    if (at >= window.size()) {
        rows.push_back(Row(kCharacterLabel, 0, "-"));
        rows.push_back(Row(kCharacterNameLabel, 0, ""));
        rows.push_back(Row(kCharacterBytesLabel, 0, "-"));
        if (!utf8) {
            rows.push_back(Row(kAsUtf8Label, 0, "-"));
        }
        if (!utf16Le) {
            rows.push_back(Row(kAsUtf16LeLabel, 0, "-"));
        }
        return rows;
    }
    const std::size_t start = CharacterStart(set, window, at, windowOffset, atEnd);
    const std::span<const std::uint8_t> bytes = window.subspan(start);
    Character c = set.Decode(bytes.data(), bytes.size(), atEnd);
    if (c.length == 0) {
        // The window ends inside the character: read it as the file's end would.
        c = set.Decode(bytes.data(), bytes.size(), true);
    }
    const bool character = c.codePoint != CharacterSet::kReplacement;
    rows.push_back(Row(kCharacterLabel, c.length,
                       character ? GlyphAndCode(c.codePoint) : std::string("No character")));
    std::string name;
    // The lookup may be null; the name row is then still added, with an empty name.
    if (character && names != nullptr) {
        name = names(c.codePoint);
    }
    rows.push_back(Row(kCharacterNameLabel, c.length, std::move(name)));
    std::string ownBytes = HexPairs(bytes.first(c.length));
    // The bytes shown begin before the inspected one, so the offset they start at is added.
    if (start < at) {
        ownBytes += ", from " + HexOffset(windowOffset + start);
    }
    rows.push_back(Row(kCharacterBytesLabel, c.length, std::move(ownBytes)));
    if (!utf8) {
        // Both Unicode readings start at the character's first byte, not at the inspected one, and
        // the reading that matches the set in use is left out.
        rows.push_back(Row(kAsUtf8Label, 0, AsUnicode(FirstUtf8Character(bytes), bytes)));
    }
    if (!utf16Le) {
        rows.push_back(Row(kAsUtf16LeLabel, 0, AsUnicode(FirstUtf16LeCharacter(bytes), bytes)));
    }
    return rows;
}

// A selection wins over the caret. A length of 0 in the result means that only a caret was there,
// and nullopt that there was neither.
std::optional<InspectedPlace> InspectedPlaceOf(const ListingDocument& document) {
    const ByteRange selected = document.SelectedBytes();
    if (!selected.Empty()) {
        return InspectedPlace{selected.first, static_cast<std::size_t>(selected.Length())};
    }
    const std::optional<ByteOffset> caret = document.CaretOffset();
    if (!caret) {
        return std::nullopt;
    }
    return InspectedPlace{*caret, 0};
}

std::vector<InspectorRow> InspectDocument(const ListingDocument& document, const CharacterSet& set,
                                          CharacterNameLookup names, UtcOffsetLookup localOffset) {
    const std::optional<InspectedPlace> place = InspectedPlaceOf(document);
    std::array<std::uint8_t, kCharacterLookBack + kInspectedBytes> window{};
    std::size_t before = 0;
    std::size_t got = 0;
    ByteOffset windowOffset = 0;
    if (place) {
        // Near the start of the listing fewer bytes precede the place, and the subtraction below
        // must not go under 0. The window then reaches further past the place, and InspectBytes
        // drops the excess.
        before = static_cast<std::size_t>(std::min<ByteOffset>(place->offset, kCharacterLookBack));
        windowOffset = place->offset - before;
        got = document.BytesAt(windowOffset, window);
    }
    const std::span<const std::uint8_t> read = std::span(window).first(got);
    // Fewer bytes than asked for: the listing ends within the window.
    const bool atEnd = got < window.size();
    // Without a place nothing was read, so passing `got` puts the index at the window's size and
    // yields the rows with "-".
    std::vector<InspectorRow> rows =
        InspectCharacter(set, read, place ? before : got, windowOffset, atEnd, names);
    // The read may stop at or before the place; subspan() past the end is not allowed, so an empty
    // span stands in and the fixed-width rows show "-".
    const std::span<const std::uint8_t> from =
        before < read.size() ? read.subspan(before) : std::span<const std::uint8_t>();
    std::vector<InspectorRow> values = InspectBytes(from, place ? place->selected : 0, localOffset);
    // The character rows stay first, and the value rows' strings are moved because `values` is not
    // used again.
    rows.insert(rows.end(), std::make_move_iterator(values.begin()),
                std::make_move_iterator(values.end()));
    return rows;
}

}  // namespace tarvil
