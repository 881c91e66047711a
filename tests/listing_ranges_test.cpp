#include "listing/listing_ranges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "listing/character_set.h"
#include "listing/row_formatter.h"
#include "listing/row_layout.h"
#include "listing/row_list.h"

namespace tarvil {
namespace {

constexpr std::size_t kBlock = 4096;

// The formatter of `set`: a code page's by its lead bytes, as a run makes it.
RowFormatter FormatterFor(RowList& rows, const CharacterSet& set) {
    return set.IsCodePage() ? RowFormatter(rows, set.LeadBytes()) : RowFormatter(rows, set);
}

// Formats data[from, to) in blocks of 4096 bytes counted from `from`.
void FormatSpan(RowFormatter& formatter, const std::vector<std::uint8_t>& data, std::size_t from,
                std::size_t to) {
    for (std::size_t at = from; at < to; at += kBlock) {
        formatter.FormatBlock(
            std::span<const std::uint8_t>(data.data() + at, std::min(kBlock, to - at)),
            [] { return false; }, [] {});
    }
}

// The slow reference: the whole data in one run from its first byte.
std::string WholeRun(const CharacterSet& set, const std::vector<std::uint8_t>& data) {
    RowList rows;
    RowFormatter formatter = FormatterFor(rows, set);
    FormatSpan(formatter, data, 0, data.size());
    formatter.Finish();
    return std::string(rows.Text());
}

// Bytes that make many characters of more than one byte in every set: random bytes, half of
// them from the upper half (where the lead bytes lie), among UTF-8 sequences of two to four
// bytes, surrogate pairs of both byte orders, EUC-JP's three-byte and GB18030's four-byte
// characters.
std::vector<std::uint8_t> MixedBytes(std::size_t size, std::uint32_t first) {
    std::mt19937 random(first);
    auto in = [&random](unsigned low, unsigned high) {
        return static_cast<std::uint8_t>(low + random() % (high - low + 1));
    };
    std::vector<std::uint8_t> data;
    while (data.size() < size) {
        switch (random() % 9) {
            case 0:
                data.insert(data.end(), {in(0xC2, 0xDF), in(0x80, 0xBF)});
                break;
            case 1:
                data.insert(data.end(), {in(0xE1, 0xEC), in(0x80, 0xBF), in(0x80, 0xBF)});
                break;
            case 2:
                data.insert(data.end(),
                            {in(0xF1, 0xF3), in(0x80, 0xBF), in(0x80, 0xBF), in(0x80, 0xBF)});
                break;
            case 3:  // a surrogate pair, little-endian
                data.insert(data.end(), {in(0, 0xFF), in(0xD8, 0xDB), in(0, 0xFF), in(0xDC, 0xDF)});
                break;
            case 4:  // and big-endian
                data.insert(data.end(), {in(0xD8, 0xDB), in(0, 0xFF), in(0xDC, 0xDF), in(0, 0xFF)});
                break;
            case 5:
                data.insert(data.end(),
                            {in(0x81, 0xFE), in(0x30, 0x39), in(0x81, 0xFE), in(0x30, 0x39)});
                break;
            case 6:  // EUC-JP's three-byte characters
                data.insert(data.end(), {0x8F, in(0xA1, 0xFE), in(0xA1, 0xFE)});
                break;
            case 7:
                data.push_back(in(0x80, 0xFF));
                break;
            default:
                data.push_back(in(0, 0xFF));
                break;
        }
    }
    data.resize(size);
    return data;
}

// A data cut at `cut` (a multiple of 16) and formatted as two ranges, the second started with
// what CarriedInto finds there, gives the rows of one run: for every set, at every row start of
// two blocks and a tail, so that the cuts fall inside pairs and sequences, after rows of 78, 79
// and 80 characters, and at a block's end.
TEST(ListingRanges, TwoRangesMakeTheRowsOfOneRun) {
    const std::vector<std::uint8_t> data = MixedBytes(2 * kBlock + 45, 19);
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(std::string(set->Name()));
        const std::string whole = WholeRun(*set, data);
        const CharacterSet* rowsSet = set->IsCodePage() ? nullptr : set;
        std::map<std::size_t, int> carriedSeen;  // bytes carried in: how many cuts had them
        for (std::size_t cut = kRowBytes; cut < data.size(); cut += kRowBytes) {
            SCOPED_TRACE(cut);
            const std::span<const std::uint8_t> before(data.data(), cut);
            const std::span<const std::uint8_t> after(
                data.data() + cut, std::min(kMaxCarriedBytes, data.size() - cut));
            const bool atEnd = cut + after.size() == data.size();
            const std::optional<std::size_t> carried =
                CarriedInto(rowsSet, set->LeadBytes(), cut, before, after, atEnd);
            ASSERT_TRUE(carried.has_value());
            ++carriedSeen[*carried];

            RowList leftRows;
            RowFormatter left = FormatterFor(leftRows, *set);
            FormatSpan(left, data, 0, cut);
            left.EndBefore(after, atEnd);
            EXPECT_EQ(left.CarriedOut(), *carried);
            RowList rightRows;
            RowFormatter right = FormatterFor(rightRows, *set);
            right.StartAt(static_cast<std::uint32_t>(cut), *carried);
            FormatSpan(right, data, cut, data.size());
            right.Finish();
            ASSERT_EQ(std::string(leftRows.Text()) + std::string(rightRows.Text()), whole);
        }
        // The data makes the cases: a cut inside a character in every set of more than a byte
        // a character, after rows of 78, 79 and 80 characters (1 to 3 bytes carried) where the
        // set has characters that long.
        switch (set->Kind()) {
            case CharacterSetKind::kSingleByte:
            case CharacterSetKind::kEbcdic:
                EXPECT_EQ(carriedSeen[0], static_cast<int>(data.size() / kRowBytes));
                break;
            case CharacterSetKind::kDoubleByte:
                EXPECT_GT(carriedSeen[1], 0);
                break;
            case CharacterSetKind::kUtf16Le:
            case CharacterSetKind::kUtf16Be:
                EXPECT_GT(carriedSeen[2], 0);  // the second unit of a surrogate pair
                break;
            case CharacterSetKind::kEucJp:
                EXPECT_GT(carriedSeen[1], 0);
                EXPECT_GT(carriedSeen[2], 0);
                break;
            default:
                EXPECT_GT(carriedSeen[1], 0);
                EXPECT_GT(carriedSeen[2], 0);
                EXPECT_GT(carriedSeen[3], 0);
                break;
        }
    }
}

// In a double-byte page the pairs at a place are fixed by the run of lead bytes before it, back
// to the nearest byte that is none: a look-back that ends inside the run cannot tell, unless it
// reaches the file's start.
TEST(ListingRanges, ALongRunOfLeadBytesNeedsTheBytesBackToItsStart) {
    const LeadByteSet leads = LeadBytesOf(932);
    std::vector<std::uint8_t> data(4096, 0x81);
    data[100] = 'a';
    const std::span<const std::uint8_t> after(data.data() + 2000, 1);
    struct Case {
        std::size_t offset;
        std::size_t back;  // the bytes before `offset` given
        std::optional<std::size_t> carried;
    };
    const Case cases[] = {
        {2000, 256, std::nullopt},  // inside the run, not back to the 'a'
        {2000, 1900, 1},            // 1899 lead bytes back to the 'a': the last opens a pair
        {2001, 1901, 0},            // 1900 lead bytes: they pair off
        {64, 64, 0},                // from the file's start: 64 lead bytes pair off
        {63, 63, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::span<const std::uint8_t> before(data.data() + c.offset - c.back, c.back);
        EXPECT_EQ(CarriedInto(nullptr, leads, c.offset, before, after, false), c.carried);
    }
    // A single-byte page carries nothing, wherever it is cut.
    EXPECT_EQ(CarriedInto(nullptr, LeadByteSet(), 2000, {data.data() + 1999, 1}, after, false),
              std::optional<std::size_t>(0));
}

// Ranges start at multiples of the alignment, as evenly spread as they allow, and a file too
// short for as many ranges gets fewer.
TEST(ListingRanges, RangeStartsSpreadTheFile) {
    struct Case {
        std::uint64_t size;
        std::size_t count;
        std::vector<std::uint64_t> starts;
    };
    const Case cases[] = {
        {1000, 4, {0}},
        {16384, 4, {0, 4096, 8192, 12288}},
        {12289, 4, {0, 4096, 8192, 12288}},
        {12288, 4, {0, 4096, 8192}},
        {40960, 3, {0, 12288, 24576}},
        {0, 3, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(RangeStarts(c.size, c.count, 4096), c.starts);
    }
}

}  // namespace
}  // namespace tarvil
