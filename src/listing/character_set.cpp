#include "listing/character_set.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/messages.h"
#include "platform/text_codec.h"
#include "text/fill_in.h"
#include "text/unicode.h"

namespace tarvil {

namespace {

constexpr char32_t kReplacement = CharacterSet::kReplacement;

// A code point the system's converter gives for `bytes`, or the replacement character.
char32_t SystemCharacter(int codePage, std::initializer_list<std::uint8_t> bytes) {
    unsigned char buffer[CharacterSet::kMaxLength] = {};
    std::size_t n = 0;
    for (std::uint8_t b : bytes) {
        buffer[n++] = b;
    }
    return platform::DecodeCodePageCharacter(codePage, buffer, n).value_or(kReplacement);
}

bool In(std::uint8_t b, unsigned first, unsigned last) noexcept {
    return b >= first && b <= last;
}

// A byte string of one character, for the reverse tables.
struct Form {
    char32_t codePoint;
    std::array<std::uint8_t, CharacterSet::kMaxLength> bytes;
    std::uint8_t length;

    [[nodiscard]] std::string Bytes() const {
        return {reinterpret_cast<const char*>(bytes.data()), length};
    }
    friend bool operator<(const Form& a, const Form& b) noexcept {
        if (a.codePoint != b.codePoint) {
            return a.codePoint < b.codePoint;
        }
        if (a.length != b.length) {
            return a.length < b.length;
        }
        return a.bytes < b.bytes;
    }
};

// The forms of every character of a table-based set, sorted by code point: made when a set is
// first searched, since the forward tables are what listing needs.
class ReverseTable {
public:
    template <class Fill>
    const std::vector<Form>& Get(Fill&& fill) const {
        std::call_once(once_, [&] {
            fill(forms_);
            std::sort(forms_.begin(), forms_.end());
        });
        return forms_;
    }

    static std::vector<std::string> Find(const std::vector<Form>& forms, char32_t codePoint) {
        std::vector<std::string> found;
        const Form key{codePoint, {}, 0};
        for (auto it = std::lower_bound(forms.begin(), forms.end(), key);
             it != forms.end() && it->codePoint == codePoint; ++it) {
            found.push_back(it->Bytes());
        }
        return found;
    }

private:
    mutable std::once_flag once_;
    mutable std::vector<Form> forms_;
};

// Tables that are built on first use: a set is cheap to name and list, and only the sets a
// listing reads pay for their tables.
template <class Tables>
class LazyTables {
public:
    template <class Build>
    const Tables& Get(Build&& build) const {
        const Tables* tables = tables_.load(std::memory_order_acquire);
        if (tables == nullptr) {
            const std::lock_guard<std::mutex> held(lock_);
            tables = tables_.load(std::memory_order_relaxed);
            if (tables == nullptr) {
                owned_ = std::make_unique<Tables>(build());
                tables = owned_.get();
                tables_.store(tables, std::memory_order_release);
            }
        }
        return *tables;
    }

private:
    mutable std::mutex lock_;
    mutable std::unique_ptr<Tables> owned_;
    mutable std::atomic<const Tables*> tables_{nullptr};
};

bool IsScalarValue(char32_t c) noexcept {
    return c < 0x110000 && !(c >= 0xD800 && c <= 0xDFFF);
}

// ---------------------------------------------------------------------------------------------
// The Windows code pages: the listing's own pairing rule and CodePageDecoder's tables.

class CodePageSet final : public CharacterSet {
public:
    explicit CodePageSet(const Names& names) : CharacterSet(names) {
        leadBytes_ = LeadBytesOf(names.codePage);
        for (unsigned b = 0; b < 256; ++b) {
            endsCharacter_[b] = !leadBytes_.Contains(static_cast<std::uint8_t>(b));
        }
    }

    [[nodiscard]] const CodePageDecoder& Decoder() const {
        return decoder_.Get([this] { return CodePageDecoder(CodePage()); });
    }

    [[nodiscard]] Character Decode(const std::uint8_t* bytes, std::size_t available,
                                   bool atEnd) const noexcept override {
        const CodePageDecoder& decoder = Decoder();
        const std::uint8_t b = bytes[0];
        if (!leadBytes_.Contains(b)) {
            return {1, decoder.Single(b)};
        }
        if (available < 2) {
            return atEnd ? Character{1, kReplacement} : Character{0, kReplacement};
        }
        return {2, decoder.Pair(b, bytes[1])};
    }

    [[nodiscard]] std::vector<std::string> Encodings(char32_t codePoint) const override {
        if (codePoint == kReplacement) {
            return {};
        }
        const std::vector<Form>& forms = reverse_.Get([this](std::vector<Form>& out) {
            const CodePageDecoder& decoder = Decoder();
            for (unsigned b = 0; b < 256; ++b) {
                const auto byte = static_cast<std::uint8_t>(b);
                if (!leadBytes_.Contains(byte)) {
                    out.push_back({decoder.Single(byte), {byte}, 1});
                    continue;
                }
                for (unsigned t = 0; t < 256; ++t) {
                    const auto trail = static_cast<std::uint8_t>(t);
                    out.push_back({decoder.Pair(byte, trail), {byte, trail}, 2});
                }
            }
        });
        return ReverseTable::Find(forms, codePoint);
    }

private:
    LazyTables<CodePageDecoder> decoder_;
    ReverseTable reverse_;
};

// ---------------------------------------------------------------------------------------------
// Unicode.

class Utf8Set final : public CharacterSet {
public:
    explicit Utf8Set(const Names& names) : CharacterSet(names) {}

    [[nodiscard]] Character Decode(const std::uint8_t* bytes, std::size_t available,
                                   bool atEnd) const noexcept override {
        return DecodeUtf8(bytes, available, atEnd);
    }

    [[nodiscard]] std::vector<std::string> Encodings(char32_t codePoint) const override {
        if (!IsScalarValue(codePoint)) {
            return {};
        }
        std::string out;
        AppendUtf8(codePoint, out);
        return {out};
    }
};

class Utf16Set final : public CharacterSet {
public:
    Utf16Set(const Names& names, bool bigEndian) : CharacterSet(names), bigEndian_(bigEndian) {}

    [[nodiscard]] Character Decode(const std::uint8_t* bytes, std::size_t available,
                                   bool atEnd) const noexcept override {
        if (available < 2) {
            return atEnd ? Character{1, kReplacement} : Character{0, kReplacement};
        }
        const char32_t unit = Unit(bytes);
        if (unit < 0xD800 || unit > 0xDFFF) {
            return {2, unit};
        }
        if (unit >= 0xDC00) {
            return {2, kReplacement};  // a low surrogate without its high one
        }
        if (available < 4) {
            return atEnd ? Character{2, kReplacement} : Character{0, kReplacement};
        }
        const char32_t next = Unit(bytes + 2);
        if (next < 0xDC00 || next > 0xDFFF) {
            return {2, kReplacement};
        }
        return {4, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)};
    }

    [[nodiscard]] std::vector<std::string> Encodings(char32_t codePoint) const override {
        if (!IsScalarValue(codePoint)) {
            return {};
        }
        std::string out;
        auto put = [&](char32_t unit) {
            const auto high = static_cast<char>(unit >> 8);
            const auto low = static_cast<char>(unit & 0xFF);
            out += bigEndian_ ? high : low;
            out += bigEndian_ ? low : high;
        };
        if (codePoint < 0x10000) {
            put(codePoint);
        } else {
            put(0xD800 + ((codePoint - 0x10000) >> 10));
            put(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        return {out};
    }

private:
    [[nodiscard]] char32_t Unit(const std::uint8_t* p) const noexcept {
        return bigEndian_ ? static_cast<char32_t>(p[0] << 8 | p[1])
                          : static_cast<char32_t>(p[1] << 8 | p[0]);
    }

    bool bigEndian_;
};

// ---------------------------------------------------------------------------------------------
// EUC-JP: ASCII; 8E and a half-width katakana byte A1-DF; two bytes A1-FE (JIS X 0208); 8F and
// two bytes A1-FE (JIS X 0212).

class EucJpSet final : public CharacterSet {
public:
    explicit EucJpSet(const Names& names) : CharacterSet(names) {
        for (unsigned b = 0; b < 256; ++b) {
            endsCharacter_[b] = !(b == 0x8E || b == 0x8F || (b >= 0xA1 && b <= 0xFE));
        }
    }

    [[nodiscard]] Character Decode(const std::uint8_t* bytes, std::size_t available,
                                   bool atEnd) const noexcept override {
        const std::uint8_t b = bytes[0];
        if (b < 0x80) {
            return {1, b};
        }
        const Character cut = atEnd ? Character{1, kReplacement} : Character{0, kReplacement};
        if (b == 0x8E) {
            if (available < 2) {
                return cut;
            }
            if (!In(bytes[1], 0xA1, 0xDF)) {
                return {1, kReplacement};
            }
            return {2, Get().kana[bytes[1] - 0xA1]};
        }
        const bool supplementary = b == 0x8F;
        if (!supplementary && !In(b, 0xA1, 0xFE)) {
            return {1, kReplacement};
        }
        const std::size_t first = supplementary ? 1 : 0;
        for (std::size_t i = first; i < first + 2; ++i) {
            if (i >= available) {
                return cut;
            }
            if (!In(bytes[i], 0xA1, 0xFE)) {
                return {1, kReplacement};
            }
        }
        const std::size_t index =
            static_cast<std::size_t>(bytes[first] - 0xA1) * 94 + (bytes[first + 1] - 0xA1);
        const Tables& t = Get();
        return supplementary ? Character{3, t.jis0212[index]} : Character{2, t.jis0208[index]};
    }

    [[nodiscard]] std::vector<std::string> Encodings(char32_t codePoint) const override {
        if (codePoint == kReplacement) {
            return {};
        }
        const std::vector<Form>& forms = reverse_.Get([this](std::vector<Form>& out) {
            const Tables& t = Get();
            for (unsigned b = 0; b < 0x80; ++b) {
                out.push_back({b, {static_cast<std::uint8_t>(b)}, 1});
            }
            for (unsigned k = 0; k < 63; ++k) {
                out.push_back({t.kana[k], {0x8E, static_cast<std::uint8_t>(0xA1 + k)}, 2});
            }
            for (unsigned i = 0; i < 94 * 94; ++i) {
                const auto a = static_cast<std::uint8_t>(0xA1 + i / 94);
                const auto z = static_cast<std::uint8_t>(0xA1 + i % 94);
                out.push_back({t.jis0208[i], {a, z}, 2});
                out.push_back({t.jis0212[i], {0x8F, a, z}, 3});
            }
            std::erase_if(out, [](const Form& f) { return f.codePoint == kReplacement; });
        });
        return ReverseTable::Find(forms, codePoint);
    }

private:
    struct Tables {
        std::array<char32_t, 63> kana{};
        std::vector<char32_t> jis0208;
        std::vector<char32_t> jis0212;
    };

    [[nodiscard]] const Tables& Get() const {
        return tables_.Get([this] {
            Tables t;
            t.jis0208.resize(std::size_t{94} * 94);
            t.jis0212.resize(std::size_t{94} * 94);
            for (unsigned k = 0; k < 63; ++k) {
                t.kana[k] =
                    SystemCharacter(CodePage(), {0x8E, static_cast<std::uint8_t>(0xA1 + k)});
            }
            for (unsigned i = 0; i < 94 * 94; ++i) {
                const auto a = static_cast<std::uint8_t>(0xA1 + i / 94);
                const auto z = static_cast<std::uint8_t>(0xA1 + i % 94);
                t.jis0208[i] = SystemCharacter(CodePage(), {a, z});
                t.jis0212[i] = SystemCharacter(CodePage(), {0x8F, a, z});
            }
            return t;
        });
    }

    LazyTables<Tables> tables_;
    ReverseTable reverse_;
};

// ---------------------------------------------------------------------------------------------
// GB18030: ASCII; two bytes, 81-FE and 40-7E or 80-FE; four bytes, 81-FE 30-39 81-FE 30-39.
// The four-byte forms count up through the code points that two bytes do not cover: those of
// the Basic Multilingual Plane from a table of ranges made from the system's converter, those
// from U+10000 on by arithmetic.

// A four-byte form of GB18030's place in their count, 0 for 81 30 81 30.
constexpr std::uint32_t Gb18030Linear(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                      std::uint8_t d) noexcept {
    return ((static_cast<std::uint32_t>(a - 0x81) * 10 + (b - 0x30)) * 126 + (c - 0x81)) * 10 +
           (d - 0x30);
}

class Gb18030Set final : public CharacterSet {
public:
    // The forms 81 30 81 30 to 84 31 A4 39 are the plane's, 90 30 81 30 on count from U+10000.
    static constexpr std::uint32_t kBmpForms = Gb18030Linear(0x84, 0x31, 0xA4, 0x39) + 1;
    static constexpr std::uint32_t kSupplementaryStart = Gb18030Linear(0x90, 0x30, 0x81, 0x30);

    explicit Gb18030Set(const Names& names) : CharacterSet(names) {
        for (unsigned b = 0; b < 256; ++b) {
            endsCharacter_[b] = !((b >= 0x30 && b <= 0x39) || (b >= 0x81 && b <= 0xFE));
        }
    }

    [[nodiscard]] Character Decode(const std::uint8_t* bytes, std::size_t available,
                                   bool atEnd) const noexcept override {
        const std::uint8_t b = bytes[0];
        if (b < 0x80) {
            return {1, b};
        }
        if (b == 0x80 || b == 0xFF) {
            return {1, kReplacement};
        }
        const Character cut = atEnd ? Character{1, kReplacement} : Character{0, kReplacement};
        if (available < 2) {
            return cut;
        }
        const std::uint8_t second = bytes[1];
        if (In(second, 0x40, 0x7E) || In(second, 0x80, 0xFE)) {
            const std::size_t index = static_cast<std::size_t>(b - 0x81) * 190 + (second - 0x40) -
                                      (second > 0x7F ? 1 : 0);
            return {2, Get().twoByte[index]};
        }
        if (!In(second, 0x30, 0x39)) {
            return {1, kReplacement};
        }
        if (available < 3) {
            return cut;
        }
        if (!In(bytes[2], 0x81, 0xFE)) {
            return {1, kReplacement};
        }
        if (available < 4) {
            return cut;
        }
        if (!In(bytes[3], 0x30, 0x39)) {
            return {1, kReplacement};
        }
        return {4, FourByte(Gb18030Linear(b, second, bytes[2], bytes[3]))};
    }

    [[nodiscard]] std::vector<std::string> Encodings(char32_t codePoint) const override {
        if (!IsScalarValue(codePoint)) {
            return {};
        }
        if (codePoint == kReplacement) {
            // A character of GB18030 like any other; the forms it leaves undefined show it too.
            return {"\x84\x31\xA4\x37"};
        }
        const std::vector<Form>& forms = reverse_.Get([this](std::vector<Form>& out) {
            const Tables& t = Get();
            for (unsigned b = 0; b < 0x80; ++b) {
                out.push_back({b, {static_cast<std::uint8_t>(b)}, 1});
            }
            for (unsigned i = 0; i < 126 * 190; ++i) {
                const auto a = static_cast<std::uint8_t>(0x81 + i / 190);
                const unsigned z = 0x40 + i % 190;
                out.push_back(
                    {t.twoByte[i], {a, static_cast<std::uint8_t>(z >= 0x7F ? z + 1 : z)}, 2});
            }
            for (const Range& r : t.ranges) {
                for (std::uint32_t k = 0; k < r.count; ++k) {
                    out.push_back(FourByteForm(r.codePoint + k, r.linear + k));
                }
            }
            std::erase_if(out, [](const Form& f) { return f.codePoint == kReplacement; });
        });
        std::vector<std::string> found = ReverseTable::Find(forms, codePoint);
        if (codePoint >= 0x10000) {
            found.push_back(
                FourByteForm(codePoint, kSupplementaryStart + (codePoint - 0x10000)).Bytes());
        }
        return found;
    }

private:
    // Four-byte forms whose code points count up with them.
    struct Range {
        std::uint32_t linear;
        char32_t codePoint;
        std::uint32_t count;
    };
    struct Tables {
        std::vector<char32_t> twoByte;
        std::vector<Range> ranges;  // in order of `linear`, and so of code point
    };

    static Form FourByteForm(char32_t codePoint, std::uint32_t linear) {
        Form f{codePoint, {}, 4};
        f.bytes[3] = static_cast<std::uint8_t>(0x30 + linear % 10);
        linear /= 10;
        f.bytes[2] = static_cast<std::uint8_t>(0x81 + linear % 126);
        linear /= 126;
        f.bytes[1] = static_cast<std::uint8_t>(0x30 + linear % 10);
        f.bytes[0] = static_cast<std::uint8_t>(0x81 + linear / 10);
        return f;
    }

    [[nodiscard]] char32_t FourByte(std::uint32_t linear) const noexcept {
        if (linear >= kSupplementaryStart) {
            const std::uint32_t c = 0x10000 + (linear - kSupplementaryStart);
            return c <= 0x10FFFF ? c : kReplacement;
        }
        if (linear >= kBmpForms) {
            return kReplacement;
        }
        const std::vector<Range>& ranges = Get().ranges;
        auto it = std::upper_bound(ranges.begin(), ranges.end(), linear,
                                   [](std::uint32_t l, const Range& r) { return l < r.linear; });
        if (it == ranges.begin()) {
            return kReplacement;
        }
        --it;
        return linear - it->linear < it->count ? it->codePoint + (linear - it->linear)
                                               : kReplacement;
    }

    [[nodiscard]] const Tables& Get() const {
        return tables_.Get([this] {
            Tables t;
            t.twoByte.resize(std::size_t{126} * 190);
            for (unsigned i = 0; i < 126 * 190; ++i) {
                const auto a = static_cast<std::uint8_t>(0x81 + i / 190);
                const unsigned z = 0x40 + i % 190;
                t.twoByte[i] = SystemCharacter(
                    CodePage(), {a, static_cast<std::uint8_t>(z >= 0x7F ? z + 1 : z)});
            }
            for (std::uint32_t linear = 0; linear < kBmpForms; ++linear) {
                const Form f = FourByteForm(0, linear);
                const char32_t c =
                    SystemCharacter(CodePage(), {f.bytes[0], f.bytes[1], f.bytes[2], f.bytes[3]});
                if (c == kReplacement) {
                    continue;
                }
                if (!t.ranges.empty()) {
                    Range& last = t.ranges.back();
                    if (last.linear + last.count == linear && last.codePoint + last.count == c) {
                        ++last.count;
                        continue;
                    }
                }
                t.ranges.push_back({linear, c, 1});
            }
            return t;
        });
    }

    LazyTables<Tables> tables_;
    ReverseTable reverse_;
};

// ---------------------------------------------------------------------------------------------
// IBM 037: one byte a character, from the system's table.

class EbcdicSet final : public CharacterSet {
public:
    explicit EbcdicSet(const Names& names) : CharacterSet(names) { endsCharacter_.fill(true); }

    [[nodiscard]] Character Decode(const std::uint8_t* bytes, std::size_t,
                                   bool) const noexcept override {
        return {1, Get()[bytes[0]]};
    }

    [[nodiscard]] std::vector<std::string> Encodings(char32_t codePoint) const override {
        std::vector<std::string> found;
        if (codePoint == kReplacement) {
            return found;
        }
        const std::array<char32_t, 256>& table = Get();
        for (unsigned b = 0; b < 256; ++b) {
            if (table[b] == codePoint) {
                found.emplace_back(1, static_cast<char>(b));
            }
        }
        return found;
    }

private:
    [[nodiscard]] const std::array<char32_t, 256>& Get() const {
        return table_.Get([this] {
            std::array<char32_t, 256> t{};
            for (unsigned b = 0; b < 256; ++b) {
                t[b] = SystemCharacter(CodePage(), {static_cast<std::uint8_t>(b)});
            }
            return t;
        });
    }

    LazyTables<std::array<char32_t, 256>> table_;
};

// ---------------------------------------------------------------------------------------------
// The registry.

struct Entry {
    CharacterSet::Names names;
    // The other names Find takes, up to the first null.
    std::array<const char*, 6> aliases;
};

}  // namespace

CharacterSet::CharacterSet(const Names& names)
    : kind_(names.kind),
      codePage_(names.codePage),
      name_(names.name),
      displayName_(names.displayName),
      language_(names.language),
      scheme_(names.scheme) {}

std::string CharacterSet::LocaleDefaultName() const {
    std::string scheme(scheme_);
    if (IsCodePage()) {
        scheme += ", " + std::to_string(codePage_);
    }
    return FillIn(platform::Translate("Locale default: %1 (%2)"),
                  {platform::Translate(std::string(language_).c_str()), scheme});
}

std::optional<std::size_t> CharacterSet::ScanStart(const std::uint8_t* data, std::size_t offset,
                                                   std::size_t limit,
                                                   std::uint64_t dataOffset) const noexcept {
    // Looking back past data[0] is possible only where data[0] is the file's first byte, where
    // every scan starts.
    auto back = [&](std::size_t bytes) -> std::optional<std::size_t> {
        if (bytes <= offset && bytes <= limit) {
            return offset - bytes;
        }
        if (dataOffset == 0 && offset <= limit) {
            return 0;
        }
        return std::nullopt;
    };
    switch (kind_) {
        case CharacterSetKind::kSingleByte:
        case CharacterSetKind::kEbcdic:
            return offset;
        case CharacterSetKind::kUtf8:
            // A lead byte is always a character's start, and a character has at most three
            // bytes after its lead.
            return back(3);
        case CharacterSetKind::kUtf16Le:
        case CharacterSetKind::kUtf16Be: {
            // The unit that holds the offset, and the one before it, which may begin a pair.
            const std::size_t odd = (dataOffset + offset) & 1U;
            return back(odd + 2);
        }
        default:
            break;
    }
    const std::size_t stop = offset > limit ? offset - limit : 0;
    for (std::size_t p = offset; p > stop; --p) {
        if (endsCharacter_[data[p - 1]]) {
            return p;
        }
    }
    if (stop == 0 && dataOffset == 0) {
        return 0;
    }
    return std::nullopt;
}

std::size_t CharacterSet::ContinuationAt(const std::uint8_t* data, std::size_t size,
                                         std::size_t from, std::size_t offset,
                                         bool atEnd) const noexcept {
    std::size_t p = from;
    while (p < offset) {
        Character c = Decode(data + p, size - p, atEnd);
        if (c.length == 0) {
            c = Decode(data + p, size - p, true);
        }
        p += c.length;
    }
    return p - offset;
}

namespace {

struct WideRange {
    char32_t first;
    char32_t last;
};

constexpr WideRange kWide[] = {
#include "listing/wide_characters.inc"
};

// The Basic Multilingual Plane's wide characters as bits, so that text, nearly all of it there,
// is measured with one look-up.
struct WideBits {
    std::array<std::uint64_t, 0x10000 / 64> bits{};
    WideBits() {
        for (const WideRange& r : kWide) {
            for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c) {
                bits[c / 64] |= std::uint64_t{1} << (c % 64);
            }
        }
    }
};

}  // namespace

int CharacterSet::GlyphCells(char32_t codePoint) noexcept {
    if (codePoint < kWide[0].first) {
        return 1;
    }
    if (codePoint < 0x10000) {
        static const WideBits wide;
        return ((wide.bits[codePoint / 64] >> (codePoint % 64)) & 1U) != 0 ? 2 : 1;
    }
    const auto* it = std::upper_bound(std::begin(kWide), std::end(kWide), codePoint,
                                      [](char32_t c, const WideRange& r) { return c < r.first; });
    return it != std::begin(kWide) && codePoint <= (it - 1)->last ? 2 : 1;
}

namespace character_sets {

namespace {

using K = CharacterSetKind;

// The menu's order: Unicode, East Asian, the single-byte pages, EBCDIC.
const Entry kEntries[] = {
    {{K::kUtf8, 65001, "utf-8", platform::MessageId("Unicode UTF-8"),
      platform::MessageId("Unicode"), "UTF-8"},
     {"utf8", "cp65001"}},
    {{K::kUtf16Le, 1200, "utf-16le", platform::MessageId("Unicode UTF-16 LE"),
      platform::MessageId("Unicode"), "UTF-16 LE"},
     {"utf16le"}},
    {{K::kUtf16Be, 1201, "utf-16be", platform::MessageId("Unicode UTF-16 BE"),
      platform::MessageId("Unicode"), "UTF-16 BE"},
     {"utf16be"}},
    {{K::kDoubleByte, 932, "shift_jis", platform::MessageId("Japanese Shift-JIS (932)"),
      platform::MessageId("Japanese"), "Shift-JIS"},
     {"sjis", "shift-jis", "cp932", "ms932", "windows-31j", "windows-932"}},
    {{K::kEucJp, 51932, "euc-jp", platform::MessageId("Japanese EUC-JP"),
      platform::MessageId("Japanese"), "EUC-JP"},
     {"eucjp", "cp51932", "cp20932", "20932"}},
    {{K::kDoubleByte, 936, "gbk", platform::MessageId("Chinese Simplified GBK (936)"),
      platform::MessageId("Chinese Simplified"), "GBK"},
     {"cp936", "windows-936", "gb2312"}},
    {{K::kGb18030, 54936, "gb18030", platform::MessageId("Chinese GB18030"),
      platform::MessageId("Chinese"), "GB18030"},
     {"cp54936"}},
    {{K::kDoubleByte, 950, "big5", platform::MessageId("Chinese Traditional Big5 (950)"),
      platform::MessageId("Chinese Traditional"), "Big5"},
     {"cp950", "windows-950", "big-5"}},
    {{K::kDoubleByte, 949, "uhc", platform::MessageId("Korean UHC (949)"),
      platform::MessageId("Korean"), "UHC"},
     {"cp949", "windows-949", "euc-kr", "ks_c_5601-1987"}},
    {{K::kSingleByte, 1250, "windows-1250", platform::MessageId("Central European (1250)"),
      platform::MessageId("Central European"), "Windows-1250"},
     {"cp1250"}},
    {{K::kSingleByte, 1251, "windows-1251", platform::MessageId("Cyrillic (1251)"),
      platform::MessageId("Cyrillic"), "Windows-1251"},
     {"cp1251"}},
    {{K::kSingleByte, 1252, "windows-1252", platform::MessageId("Western European (1252)"),
      platform::MessageId("Western European"), "Windows-1252"},
     {"cp1252"}},
    {{K::kSingleByte, 1253, "windows-1253", platform::MessageId("Greek (1253)"),
      platform::MessageId("Greek"), "Windows-1253"},
     {"cp1253"}},
    {{K::kSingleByte, 1254, "windows-1254", platform::MessageId("Turkish (1254)"),
      platform::MessageId("Turkish"), "Windows-1254"},
     {"cp1254"}},
    {{K::kSingleByte, 1255, "windows-1255", platform::MessageId("Hebrew (1255)"),
      platform::MessageId("Hebrew"), "Windows-1255"},
     {"cp1255"}},
    {{K::kSingleByte, 1256, "windows-1256", platform::MessageId("Arabic (1256)"),
      platform::MessageId("Arabic"), "Windows-1256"},
     {"cp1256"}},
    {{K::kSingleByte, 1257, "windows-1257", platform::MessageId("Baltic (1257)"),
      platform::MessageId("Baltic"), "Windows-1257"},
     {"cp1257"}},
    {{K::kSingleByte, 1258, "windows-1258", platform::MessageId("Vietnamese (1258)"),
      platform::MessageId("Vietnamese"), "Windows-1258"},
     {"cp1258"}},
    {{K::kSingleByte, 874, "windows-874", platform::MessageId("Thai (874)"),
      platform::MessageId("Thai"), "Windows-874"},
     {"cp874", "tis-620"}},
    {{K::kEbcdic, 37, "ibm037", platform::MessageId("EBCDIC US/Canada (IBM 037)"),
      platform::MessageId("EBCDIC"), "IBM 037"},
     {"ibm-037", "cp037", "ebcdic", "ebcdic-us"}},
};

constexpr std::size_t kSetCount = std::size(kEntries);

std::unique_ptr<CharacterSet> Make(const Entry& e) {
    switch (e.names.kind) {
        case K::kSingleByte:
        case K::kDoubleByte:
            return std::make_unique<CodePageSet>(e.names);
        case K::kUtf8:
            return std::make_unique<Utf8Set>(e.names);
        case K::kUtf16Le:
            return std::make_unique<Utf16Set>(e.names, false);
        case K::kUtf16Be:
            return std::make_unique<Utf16Set>(e.names, true);
        case K::kEucJp:
            return std::make_unique<EucJpSet>(e.names);
        case K::kGb18030:
            return std::make_unique<Gb18030Set>(e.names);
        case K::kEbcdic:
            return std::make_unique<EbcdicSet>(e.names);
    }
    return nullptr;
}

struct Registry {
    std::array<std::unique_ptr<CharacterSet>, kSetCount> owned;
    std::array<const CharacterSet*, kSetCount> sets{};
};

const Registry& Sets() {
    static const Registry registry = [] {
        Registry r;
        for (std::size_t i = 0; i < kSetCount; ++i) {
            r.owned[i] = Make(kEntries[i]);
            r.sets[i] = r.owned[i].get();
        }
        return r;
    }();
    return registry;
}

// A name as it is compared: lower case, without "-" and "_".
std::string Folded(std::string_view name) {
    std::string folded;
    for (char c : name) {
        if (c != '-' && c != '_') {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded;
}

}  // namespace

std::span<const CharacterSet* const> All() {
    return Sets().sets;
}

const CharacterSet* FromCodePage(int codePage) {
    for (const CharacterSet* set : All()) {
        if (set->CodePage() == codePage) {
            return set;
        }
    }
    return nullptr;
}

const CharacterSet* Find(std::string_view name) {
    const std::string wanted = Folded(name);
    if (wanted.empty()) {
        return nullptr;
    }
    for (std::size_t i = 0; i < kSetCount; ++i) {
        const CharacterSet* set = Sets().sets[i];
        if (Folded(set->Name()) == wanted) {
            return set;
        }
        for (const char* alias : kEntries[i].aliases) {
            if (alias != nullptr && Folded(alias) == wanted) {
                return set;
            }
        }
    }
    // A number, alone or after "cp", "windows" or "ibm".
    std::string_view digits = wanted;
    for (std::string_view prefix : {"cp", "windows", "ibm"}) {
        if (digits.starts_with(prefix)) {
            digits.remove_prefix(prefix.size());
            break;
        }
    }
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return nullptr;
    }
    return FromCodePage(std::stoi(std::string(digits)));
}

const CharacterSet& LocaleDefault() {
    const CharacterSet* set = FromCodePage(platform::SystemAnsiCodePage());
    return set != nullptr ? *set : *FromCodePage(1252);
}

std::vector<std::string_view> Aliases(const CharacterSet& set) {
    for (std::size_t i = 0; i < kSetCount; ++i) {
        if (Sets().sets[i] == &set) {
            std::vector<std::string_view> aliases;
            for (const char* alias : kEntries[i].aliases) {
                if (alias != nullptr) {
                    aliases.emplace_back(alias);
                }
            }
            return aliases;
        }
    }
    return {};
}

}  // namespace character_sets

}  // namespace tarvil
