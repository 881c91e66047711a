// Searching a listing on any bytes, split into blocks of any size (short ones in the middle, as
// when a file grows while it is read), in every character set: the stepped search finds what a
// slow search over the file's own bytes finds, for hex bytes anywhere and for text at the start
// of a character, in either case or matching it, forward and backward from any place, going on
// from the other end. A code page's characters are paired from the file's start; every other
// set's are read from it, a short row (a block's last) ending them.
//
// Input: the file's bytes first; the choices (set, direction, kind, case, start, pattern,
// blocks) are taken from the end.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_list.h"
#include "view/listing_bytes.h"
#include "view/listing_search.h"
#include "view/listing_text.h"

namespace {

using tarvil::ByteOffset;
using tarvil::ByteRange;
using tarvil::CharacterSet;
using tarvil::CodePageDecoder;

// The decoder of a code page, made once (any page's number for a set that is no code page).
const CodePageDecoder& Decoder(int codePage) {
    static std::map<int, CodePageDecoder> pages;
    auto it = pages.find(codePage);
    if (it == pages.end()) {
        it = pages.emplace(codePage, CodePageDecoder(codePage)).first;
    }
    return it->second;
}

char32_t Folded(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

// The slow search: every start the pattern matches at, by the file's bytes or, for text, by the
// characters the listing shows from a place that is no trail byte.
std::optional<ByteRange> SlowSearch(const std::vector<std::uint8_t>& file,
                                    const std::vector<std::uint8_t>& hex,
                                    const std::u32string* text, bool matchCase,
                                    const CodePageDecoder& decoder, ByteOffset from, bool forward) {
    const tarvil::LeadByteSet& leads = decoder.LeadBytes();
    std::vector<bool> trail(file.size());
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (!trail[i] && leads.Contains(file[i])) {
            trail[i + 1] = true;
        }
    }
    std::vector<ByteRange> matches;
    for (std::size_t p = 0; p < file.size(); ++p) {
        if (text == nullptr) {
            if (p + hex.size() <= file.size() &&
                std::equal(hex.begin(), hex.end(), file.begin() + static_cast<long>(p))) {
                matches.push_back({p, p + hex.size()});
            }
            continue;
        }
        if (trail[p]) {
            continue;
        }
        std::size_t at = p;
        bool matched = true;
        for (char32_t c : *text) {
            char32_t shown = CodePageDecoder::kReplacement;
            if (at < file.size() && leads.Contains(file[at])) {
                if (at + 1 < file.size()) {
                    shown = decoder.Pair(file[at], file[at + 1]);
                }
                at += 2;
            } else if (at < file.size()) {
                shown = decoder.Single(file[at]);
                at += 1;
            }
            if (at > file.size() ||
                (shown != c && (matchCase || c >= 0x80 || Folded(shown) != Folded(c)))) {
                matched = false;
                break;
            }
        }
        if (matched) {
            matches.push_back({p, at});
        }
    }
    if (matches.empty()) {
        return std::nullopt;
    }
    if (forward) {
        for (const ByteRange& m : matches) {
            if (m.first >= from) {
                return m;
            }
        }
        return matches.front();
    }
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        if (m->first < from) {
            return *m;
        }
    }
    return matches.back();
}

// The same for a set that is no code page: the characters read from the file's start, each
// where the one before ended, a row of fewer than 16 bytes (`shortRowEnds` are their ends)
// ending them; a text matches where its characters are read whole, one after the other.
std::optional<ByteRange> SlowSetSearch(const std::vector<std::uint8_t>& file,
                                       const std::vector<std::size_t>& shortRowEnds,
                                       const std::u32string& text, bool matchCase,
                                       const CharacterSet& set, ByteOffset from, bool forward) {
    // Each character's start and length, and what it is.
    std::vector<tarvil::Character> at(file.size());
    std::vector<bool> starts(file.size() + 1);
    std::size_t segmentEnd = 0;
    std::size_t next = 0;
    for (std::size_t p = 0; p < file.size();) {
        while (next < shortRowEnds.size() && shortRowEnds[next] <= p) {
            ++next;
        }
        segmentEnd = next < shortRowEnds.size() ? shortRowEnds[next] : file.size();
        at[p] = set.Decode(file.data() + p, segmentEnd - p, true);
        starts[p] = true;
        p += at[p].length;
    }
    std::vector<ByteRange> matches;
    for (std::size_t p = 0; p < file.size(); ++p) {
        if (!starts[p]) {
            continue;
        }
        std::size_t q = p;
        bool matched = true;
        for (char32_t c : text) {
            if (q >= file.size() || !starts[q]) {
                matched = false;
                break;
            }
            const char32_t shown = at[q].codePoint;
            if (shown != c && (matchCase || c >= 0x80 || Folded(shown) != Folded(c))) {
                matched = false;
                break;
            }
            q += at[q].length;
        }
        if (matched) {
            matches.push_back({p, q});
        }
    }
    if (matches.empty()) {
        return std::nullopt;
    }
    if (forward) {
        for (const ByteRange& m : matches) {
            if (m.first >= from) {
                return m;
            }
        }
        return matches.front();
    }
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        if (m->first < from) {
            return *m;
        }
    }
    return matches.back();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto sets = tarvil::character_sets::All();
    const CharacterSet& set = *sets[input.ConsumeIntegralInRange<std::size_t>(0, sets.size() - 1)];
    const CodePageDecoder& decoder = Decoder(set.IsCodePage() ? set.CodePage() : 1252);
    const bool forward = input.ConsumeBool();
    const bool asText = input.ConsumeBool();
    const bool matchCase = input.ConsumeBool();
    const auto start = input.ConsumeIntegral<std::uint16_t>();
    const auto patternAt = input.ConsumeIntegral<std::uint16_t>();
    const std::size_t patternLength = input.ConsumeIntegralInRange<std::size_t>(1, 8);
    std::vector<std::size_t> blocks(input.ConsumeIntegralInRange<std::size_t>(1, 4));
    for (std::size_t& block : blocks) {
        block = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
    }
    const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();
    if (file.empty()) {
        return 0;
    }

    tarvil::RowList rows;
    tarvil::RowFormatter formatter(rows, set);
    for (std::size_t at = 0, b = 0; at < file.size(); ++b) {
        const std::size_t n = std::min(blocks[b % blocks.size()], file.size() - at);
        formatter.FormatBlock(
            std::span<const std::uint8_t>(file.data() + at, n), [] { return false; }, [] {});
        at += n;
    }
    formatter.Finish();
    tarvil::ListingText text;
    text.SetText(std::string(rows.Text()));
    FUZZ_REQUIRE(tarvil::ListingEnd(text) == file.size());

    // The ends of the short rows, which end the characters of a set that is no code page.
    std::vector<std::size_t> shortRowEnds;
    for (std::size_t r = 0; r < text.RowCount(); ++r) {
        const std::optional<tarvil::RowBytes> row = tarvil::ReadRowBytes(text.Row(r));
        FUZZ_REQUIRE(row.has_value());
        if (row->count < tarvil::kRowBytes) {
            shortRowEnds.push_back(row->offset + row->count);
        }
    }

    // The pattern: bytes of the file, so that it is there at least once.
    std::size_t from = patternAt % file.size();
    std::vector<std::uint8_t> bytes(
        file.begin() + static_cast<long>(from),
        file.begin() + static_cast<long>(std::min(file.size(), from + patternLength)));
    std::optional<tarvil::SearchPattern> pattern;
    std::u32string characters;
    if (asText && !set.IsCodePage()) {
        // Characters read from the file's start: the first that starts at or after `from` on,
        // as many as the pattern's length takes, none cut off by a short row.
        std::size_t p = 0;
        std::size_t next = 0;
        bytes.clear();
        while (p < file.size() && characters.size() < patternLength) {
            while (next < shortRowEnds.size() && shortRowEnds[next] <= p) {
                ++next;
            }
            const std::size_t end = next < shortRowEnds.size() ? shortRowEnds[next] : file.size();
            const tarvil::Character c = set.Decode(file.data() + p, end - p, true);
            if (p >= from) {
                if (c.codePoint == CharacterSet::kReplacement) {
                    break;
                }
                characters += c.codePoint;
                bytes.insert(bytes.end(), file.begin() + static_cast<long>(p),
                             file.begin() + static_cast<long>(p + c.length));
            }
            p += c.length;
        }
        if (characters.empty()) {
            return 0;
        }
        tarvil::Parsed<tarvil::SearchPattern> read =
            tarvil::SearchPattern::FromText(characters, set, matchCase);
        FUZZ_REQUIRE(static_cast<bool>(read));
        pattern = std::move(read).Value();
    } else if (asText) {
        const tarvil::LeadByteSet& leads = decoder.LeadBytes();
        for (std::size_t i = 0; i < bytes.size();) {
            char32_t c = CodePageDecoder::kReplacement;
            if (leads.Contains(bytes[i])) {
                if (i + 1 < bytes.size()) {
                    c = decoder.Pair(bytes[i], bytes[i + 1]);
                }
                i += 2;
            } else {
                c = decoder.Single(bytes[i]);
                i += 1;
            }
            characters += c;
        }
        tarvil::Parsed<tarvil::SearchPattern> read =
            tarvil::SearchPattern::FromText(characters, set, matchCase);
        // Refused when a character is none the code page has, and otherwise only for one the
        // column never shows as itself (1252's "ÿ", whose byte it shows as ".").
        const bool unknown = characters.find(CodePageDecoder::kReplacement) != std::u32string::npos;
        FUZZ_REQUIRE(!unknown || !read);
        FUZZ_REQUIRE(static_cast<bool>(read) || unknown || read.Reason().starts_with("Shown as"));
        if (!read) {
            return 0;
        }
        // "." also finds every byte the column writes as "." (search_pattern_test has that rule);
        // the slow search here compares characters only.
        if (characters.find(U'.') != std::u32string::npos) {
            return 0;
        }
        pattern = std::move(read).Value();
    } else {
        std::string hex;
        for (std::uint8_t b : bytes) {
            hex += "0123456789abcdef"[b >> 4];
            hex += "0123456789ABCDEF"[b & 15];
            hex += ' ';
        }
        tarvil::Parsed<tarvil::SearchPattern> read = tarvil::SearchPattern::FromHex(hex);
        FUZZ_REQUIRE(static_cast<bool>(read));
        pattern = std::move(read).Value();
    }

    const ByteOffset startAt = start % (file.size() + 2);
    tarvil::ListingSearch search(text, set, *pattern, startAt,
                                 forward ? tarvil::ListingSearch::Direction::kForward
                                         : tarvil::ListingSearch::Direction::kBackward);
    double progress = 0;
    while (!search.Step()) {
        FUZZ_REQUIRE(search.Progress() >= progress && search.Progress() <= 1.0);
        progress = search.Progress();
    }
    const std::optional<ByteRange> expected =
        asText && !set.IsCodePage()
            ? SlowSetSearch(file, shortRowEnds, characters, matchCase, set, startAt, forward)
            : SlowSearch(file, bytes, asText ? &characters : nullptr, matchCase, decoder, startAt,
                         forward);
    FUZZ_REQUIRE(search.Match() == expected);
    if (expected) {
        FUZZ_REQUIRE(search.Wrapped() ==
                     (forward ? expected->first < startAt : expected->first >= startAt));
    }
    return 0;
}
