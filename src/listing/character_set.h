#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"

namespace tarvil {

// How the bytes of a character set make characters.
enum class CharacterSetKind : std::uint8_t {
    // A Windows code page of one byte a character (874, 1250-1258).
    kSingleByte,
    // A Windows double-byte code page (932, 936, 949, 950): a lead byte takes the next byte as
    // its trail, whatever that is.
    kDoubleByte,
    kUtf8,
    kUtf16Le,
    kUtf16Be,
    kEucJp,
    kGb18030,
    // IBM 037 (EBCDIC): one byte a character.
    kEbcdic,
};

// One character of a set: how many bytes it takes and what it stands for.
struct Character {
    // 1 to 4; 0 when the bytes given cannot tell yet (more of them are needed).
    std::uint8_t length = 0;
    // The replacement character where the bytes are no character of the set.
    char32_t codePoint = U'\uFFFD';

    friend bool operator==(const Character&, const Character&) = default;
};

// A character set that a listing's characters are read in: how many bytes the character that
// starts at a place has, what it stands for, and the reverse, for every set the viewer offers.
//
// The Windows code pages keep the pairing rule of their listings: a lead byte takes the next
// byte as its trail whatever it is, and decoding is CodePageDecoder's. The other sets read
// well-formed sequences: UTF-8 as the Unicode standard defines it, UTF-16 in two-byte units from
// the data's first byte (a surrogate pair is one character of four bytes), EUC-JP and GB18030 by
// their byte ranges. A byte that begins no well-formed sequence (or begins one the data cuts off)
// is a character of its own, the replacement character, and the next byte is read afresh; an
// unpaired surrogate is one replacement character over its two bytes; a well-formed sequence the
// set leaves undefined is one replacement character over all its bytes. A byte-order mark is an
// ordinary character.
//
// Sets are made once, by the registry below, and live until the program ends. Their tables come
// from the system's converter (iconv; MultiByteToWideChar on Windows), as the code pages' do.
class CharacterSet {
public:
    static constexpr char32_t kReplacement = U'\uFFFD';
    static constexpr std::size_t kMaxLength = 4;

    // What names a set.
    struct Names {
        CharacterSetKind kind;
        int codePage;
        const char* name;
        const char* displayName;
        // For LocaleDefaultName: the language and the set's own name ("Japanese", "Shift-JIS").
        const char* language;
        const char* scheme;
    };

    virtual ~CharacterSet() = default;
    CharacterSet(const CharacterSet&) = delete;
    CharacterSet& operator=(const CharacterSet&) = delete;

    [[nodiscard]] CharacterSetKind Kind() const noexcept { return kind_; }
    // The Windows code page number of the set (932, 65001 for UTF-8, 1200 and 1201 for UTF-16,
    // 51932 for EUC-JP, 54936 for GB18030, 37 for IBM 037).
    [[nodiscard]] int CodePage() const noexcept { return codePage_; }
    // The name tarvil-dump lists and takes, in lower case: "shift_jis", "utf-8", "windows-1252".
    [[nodiscard]] std::string_view Name() const noexcept { return name_; }
    // The name a menu shows: "Japanese Shift-JIS (932)", "Unicode UTF-8".
    [[nodiscard]] std::string_view DisplayName() const noexcept { return displayName_; }
    // The set's own name, short, as a notice names it: "Shift-JIS", "UTF-16 LE", "Windows-1252".
    [[nodiscard]] std::string_view ShortName() const noexcept { return scheme_; }
    // The name of the set as the locale's default: "Locale default: Japanese (Shift-JIS, 932)".
    [[nodiscard]] std::string LocaleDefaultName() const;
    // Whether the listing's rows are the Windows code page's (row_formatter.h's rules) rather
    // than the character sets' rows (character_rows.h).
    [[nodiscard]] bool IsCodePage() const noexcept {
        return kind_ == CharacterSetKind::kSingleByte || kind_ == CharacterSetKind::kDoubleByte;
    }
    // The lead bytes of a double-byte code page; empty for every other set.
    [[nodiscard]] const LeadByteSet& LeadBytes() const noexcept { return leadBytes_; }

    // The character that begins at bytes[0], given `available` bytes (at least 1). `atEnd`: no
    // byte follows them (the data ends, or a row that cuts the data, a tail row), so a sequence
    // they cut off is no character; otherwise, when the bytes given cannot tell, the length is 0.
    [[nodiscard]] virtual Character Decode(const std::uint8_t* bytes, std::size_t available,
                                           bool atEnd) const noexcept = 0;

    // Every byte string that decodes to `codePoint` as one character, shortest first, each once;
    // none for the replacement character in a code page, whose undefined bytes all show it.
    [[nodiscard]] virtual std::vector<std::string> Encodings(char32_t codePoint) const = 0;

    // Where a scan that takes its first byte as a character's start must begin to find the
    // characters at and after `offset` as a scan from the data's start finds them, looking back
    // over data[offset - limit, offset) at most: a character always starts after a byte that no
    // multi-byte character has before its last byte (the double-byte pages, EUC-JP, GB18030),
    // UTF-8 looks back 3 bytes, UTF-16 to the unit before the offset's (`dataOffset` is where
    // data[0] lies in the file, for the units' parity), and the single-byte sets not at all.
    // nullopt when no such place lies within `limit` (a long run of lead bytes).
    [[nodiscard]] std::optional<std::size_t> ScanStart(const std::uint8_t* data, std::size_t offset,
                                                       std::size_t limit,
                                                       std::uint64_t dataOffset = 0) const noexcept;

    // How many bytes at `offset` belong to a character that began before it, scanning data[0,
    // size) forward from `from` (a character's start, as ScanStart gives); `atEnd` as for
    // Decode, at `size`. 0 when a character starts at `offset`.
    [[nodiscard]] std::size_t ContinuationAt(const std::uint8_t* data, std::size_t size,
                                             std::size_t from, std::size_t offset,
                                             bool atEnd) const noexcept;

    // The cells the glyph of `codePoint` takes: 2 for East Asian Wide and Fullwidth characters,
    // 1 for every other.
    [[nodiscard]] static int GlyphCells(char32_t codePoint) noexcept;

protected:
    explicit CharacterSet(const Names& names);

    LeadByteSet leadBytes_;
    // Bytes that no multi-byte character has before its last byte: after one, a character
    // always starts (used by ScanStart for the sets that pair bytes).
    std::array<bool, 256> endsCharacter_{};

private:
    CharacterSetKind kind_;
    int codePage_;
    std::string_view name_;
    std::string_view displayName_;
    std::string_view language_;
    std::string_view scheme_;
};

// The UTF-8 character that begins at bytes[0], as CharacterSet::Decode reads it: a sequence that
// is no character (an overlong form, a surrogate, past U+10FFFF, a continuation byte alone) or
// that `atEnd` cuts off gives the replacement character for its first byte.
[[nodiscard]] inline Character DecodeUtf8(const std::uint8_t* bytes, std::size_t available,
                                          bool atEnd) noexcept {
    const std::uint8_t b = bytes[0];
    if (b < 0x80) {
        return {1, b};
    }
    if (b < 0xC2 || b > 0xF4) {
        return {1, CharacterSet::kReplacement};
    }
    const std::size_t length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The second byte's range rules out overlong forms, surrogates and code points past
    // U+10FFFF.
    unsigned low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    unsigned high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    char32_t c = b & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= available) {
            return {static_cast<std::uint8_t>(atEnd ? 1 : 0), CharacterSet::kReplacement};
        }
        if (bytes[i] < low || bytes[i] > high) {
            return {1, CharacterSet::kReplacement};
        }
        c = c << 6 | (bytes[i] & 0x3FU);
        low = 0x80;
        high = 0xBF;
    }
    return {static_cast<std::uint8_t>(length), c};
}

// The sets the viewer offers, made on first use and kept: the locale's code page, Unicode
// (UTF-8, UTF-16 LE, UTF-16 BE), East Asian (932, EUC-JP, 936, GB18030, 950, 949), the
// single-byte Windows pages (1250-1258, 874) and IBM 037.
namespace character_sets {

// Every set, in the order a menu lists them (without the locale's default, which is one of them).
[[nodiscard]] std::span<const CharacterSet* const> All();
// The set of a code page number (932, 65001, 37, ...); null for a number no set has.
[[nodiscard]] const CharacterSet* FromCodePage(int codePage);
// The set a name names: a code page number ("932", "cp932", "windows-1252"), a set's name or an
// alias ("shift_jis", "sjis", "euc-jp", "gbk", "gb18030", "big5", "uhc", "utf-8", "utf8",
// "utf-16le", "utf-16be", "ibm037", "ebcdic", ...), in any case, with or without "-" and "_".
// Null for none.
[[nodiscard]] const CharacterSet* Find(std::string_view name);
// The set of the locale's ANSI code page (SystemAnsiCodePage), 1252 where no set has it.
[[nodiscard]] const CharacterSet& LocaleDefault();
// The names Find takes for `set` besides its Name(), for a listing of them.
[[nodiscard]] std::vector<std::string_view> Aliases(const CharacterSet& set);

}  // namespace character_sets

}  // namespace tarvil
