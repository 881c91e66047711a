// The row formatter on any bytes, in any code page or any set of lead bytes, or in any other
// character set (UTF-8, UTF-16, EUC-JP, GB18030, IBM 037): the listing is the
// same whatever the block split and the spill threshold, the vector code writes what the plain
// code writes, every row has the layout's form, and the index of where rows start that the rows
// note as they are made is what a scan of the text finds, also with blocks that are not whole
// rows. The view reads every row back to the file's bytes and offset, with its vector code as
// with its plain code, and tests a row's lead bytes at once as it tests them one by one. The
// text as shown (in a code page of those lead bytes, or in the set) is the same in pieces of
// any number of rows as in one, and is what the characters of each row, one by one, show.
//
// Input: the file's bytes first; the choices (lead bytes, block sizes, spill threshold) are
// taken from the end.

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_layout.h"
#include "listing/row_list.h"
#include "listing/row_pairs.h"
#include "listing/shown_text.h"
#include "platform/file_io.h"

namespace {

using tarvil::kRowBytes;
using tarvil::LeadByteSet;
using tarvil::RowFormatter;
using tarvil::RowList;

// The rows' rule: a set of lead bytes, or a character set that is no Windows code page.
struct Rule {
    LeadByteSet leads;
    const tarvil::CharacterSet* set = nullptr;
};

LeadByteSet ChooseLeadBytes(FuzzedDataProvider& input, int choice) {
    switch (choice) {
        case 0:
            return {};  // a single-byte code page
        case 1:
            return tarvil::LeadBytesOf(932);
        case 2:
            return tarvil::LeadBytesOf(936);  // 949 and 950 have the same lead bytes
        case 3: {
            // One or two ranges anywhere: the vector code takes these unless they touch 0x00 or
            // 0xFF.
            LeadByteSet set;
            for (int ranges = input.ConsumeIntegralInRange(1, 2); ranges > 0; --ranges) {
                const auto a = input.ConsumeIntegral<std::uint8_t>();
                const auto b = input.ConsumeIntegral<std::uint8_t>();
                set.Add(std::min(a, b), std::max(a, b));
            }
            return set;
        }
        default: {
            // Any set at all.
            LeadByteSet set;
            for (unsigned word = 0; word < 4; ++word) {
                const auto bits = input.ConsumeIntegral<std::uint64_t>();
                for (unsigned bit = 0; bit < 64; ++bit) {
                    if (((bits >> bit) & 1U) != 0) {
                        const auto value = static_cast<std::uint8_t>(word * 64 + bit);
                        set.Add(value, value);
                    }
                }
            }
            return set;
        }
    }
}

Rule ChooseRule(FuzzedDataProvider& input, int& choice) {
    choice = input.ConsumeIntegralInRange(0, 7);
    if (choice < 6) {
        return {ChooseLeadBytes(input, choice), nullptr};
    }
    static const char* const kSets[] = {"utf-8",  "utf-16le", "utf-16be",
                                        "euc-jp", "gb18030",  "ibm037"};
    return {{}, tarvil::character_sets::Find(kSets[input.ConsumeIntegralInRange(0, 5)])};
}

// The transfer file's content: the rows, each followed by CR LF. `blockRows` gives the length of
// each block in rows of 16 bytes, in turn, less `shortBy` bytes (at least one byte is left);
// only the file's last block is shorter otherwise. With a spill threshold the rows go through a
// spill file, as in a listing run. The index of where the rows start, noted as they are made,
// must be the one a scan of the text finds.
std::string Listing(const std::vector<std::uint8_t>& file, const Rule& rule,
                    const std::vector<std::size_t>& blockRows, bool scalar,
                    std::size_t spillThreshold, std::size_t shortBy = 0) {
    RowList rows;
    tarvil::RowIndexBuilder index;
    rows.KeepIndex(&index);
    static const std::string spillPath = (std::filesystem::temp_directory_path() /
                                          ("tarvil-fuzz-" + std::to_string(::getpid()) + ".spill"))
                                             .string();
    tarvil::platform::File spill;
    if (spillThreshold > 0) {
        spill = tarvil::platform::File::CreateOrTruncate(spillPath);
        rows.SpillTo(spill, spillThreshold);
    }
    RowFormatter formatter =
        rule.set != nullptr ? RowFormatter(rows, *rule.set) : RowFormatter(rows, rule.leads);
    if (scalar) {
        formatter.UseScalarCode();
    }
    std::size_t at = 0;
    for (std::size_t block = 0; at < file.size(); ++block) {
        const std::size_t whole = blockRows[block % blockRows.size()] * kRowBytes;
        const std::size_t n =
            std::min(whole > shortBy ? whole - shortBy : std::size_t{1}, file.size() - at);
        formatter.FormatBlock(
            std::span<const std::uint8_t>(file.data() + at, n), [] { return false; }, [] {});
        at += n;
    }
    formatter.Finish();
    if (spillThreshold == 0) {
        std::string text(rows.Text());
        FUZZ_REQUIRE(index.Finish() == tarvil::RowIndex::OfText(text));
        return text;
    }
    rows.SaveTo(spill);
    spill.Close();
    tarvil::platform::File saved = tarvil::platform::File::OpenForReading(spillPath);
    std::string text;
    char buffer[65536];
    while (const std::size_t got = saved.Read(buffer, sizeof buffer)) {
        text.append(buffer, got);
    }
    saved.Close();
    tarvil::platform::DeleteFileQuietly(spillPath);
    FUZZ_REQUIRE(index.Finish() == tarvil::RowIndex::OfText(text));
    return text;
}

constexpr char kDigits[] = "0123456789ABCDEF";

// The form of every row, as the row layout says: the offset, the hex field with the file's bytes,
// blanks where the layout has them, no control byte, the row's length, CR LF after each row.
void CheckLayout(std::string_view text, const std::vector<std::uint8_t>& file, bool characterSet) {
    using tarvil::HexColumn;
    using tarvil::kFirstCharacter;
    using tarvil::kRowBytes;
    const std::size_t rowCount = (file.size() + kRowBytes - 1) / kRowBytes;
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(tarvil::kRowEnd, start);
        FUZZ_REQUIRE(end != std::string_view::npos);  // every row ends in CR LF
        rows.push_back(text.substr(start, end - start));
        start = end + tarvil::kRowEnd.size();
    }
    FUZZ_REQUIRE(rows.size() == rowCount);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string_view row = rows[r];
        const std::size_t n = std::min(kRowBytes, file.size() - kRowBytes * r);
        if (n == kRowBytes) {
            FUZZ_REQUIRE(row.size() >= tarvil::kFullRowLength &&
                         row.size() <=
                             (characterSet ? tarvil::kLongestCharacterRow : tarvil::kLongestRow));
            // A row that carries the trail of its last pair (or the bytes of its last character)
            // is followed by a row that shows a blank in each carried byte's own place.
            for (std::size_t k = 0; k < row.size() - tarvil::kFullRowLength; ++k) {
                FUZZ_REQUIRE(r + 1 < rows.size() && rows[r + 1][kFirstCharacter + k] == ' ');
            }
        } else {
            FUZZ_REQUIRE(row.size() == tarvil::TailRowLength(n));
        }
        for (char c : row) {
            FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20);
        }
        char offset[16];
        std::snprintf(offset, sizeof offset, " %08X ", static_cast<unsigned>(kRowBytes * r));
        FUZZ_REQUIRE(row.substr(0, tarvil::kHexFieldStart + 1) == offset);
        for (std::size_t c = 0; c < kRowBytes; ++c) {
            const std::size_t at = HexColumn(c);
            FUZZ_REQUIRE(row[at - 1] == ' ');
            if (c < n) {
                const std::uint8_t b = file[kRowBytes * r + c];
                FUZZ_REQUIRE(row[at] == kDigits[b >> 4] && row[at + 1] == kDigits[b & 15]);
            } else {
                FUZZ_REQUIRE(row[at] == ' ' && row[at + 1] == ' ');
            }
        }
        // The extra space between the two groups of bytes, and the two before the characters.
        FUZZ_REQUIRE(row[HexColumn(tarvil::kHexGroupBytes) - 2] == ' ');
        FUZZ_REQUIRE(row[kFirstCharacter - 2] == ' ' && row[kFirstCharacter - 1] == ' ');
    }
}

// What the view reads back from each row: the file's bytes and their offset.
void CheckReadBack(std::string_view text, const std::vector<std::uint8_t>& file,
                   const LeadByteSet& leads) {
    using tarvil::kRowBytes;
    std::size_t start = 0;
    for (std::size_t r = 0; start < text.size(); ++r) {
        const std::size_t end = text.find(tarvil::kRowEnd, start);
        const std::string_view row = text.substr(start, end - start);
        start = end + tarvil::kRowEnd.size();
        const std::optional<tarvil::RowBytes> read = tarvil::ReadRowBytes(row);
        const std::optional<tarvil::RowBytes> plain = tarvil::detail::ReadRowBytesPlain(row);
        FUZZ_REQUIRE(read && plain);
        const std::size_t n = std::min(kRowBytes, file.size() - kRowBytes * r);
        FUZZ_REQUIRE(read->count == n && plain->count == n);
        FUZZ_REQUIRE(read->offset == kRowBytes * r && plain->offset == kRowBytes * r);
        FUZZ_REQUIRE(std::equal(read->bytes, read->bytes + n,
                                file.begin() + static_cast<long>(kRowBytes * r)));
        FUZZ_REQUIRE(std::equal(plain->bytes, plain->bytes + n, read->bytes));
        std::uint32_t one = 0;
        for (std::size_t c = 0; c < kRowBytes; ++c) {
            one |= (leads.Contains(read->bytes[c]) ? 1U : 0U) << c;
        }
        FUZZ_REQUIRE(leads.LeadBits(read->bytes) == one);
    }
}

// The set whose rows a rule makes, for the text as shown: its own, or a code page of its lead
// bytes; null for lead bytes that no code page has.
const tarvil::CharacterSet* ShownSet(const Rule& rule, int choice) {
    if (rule.set != nullptr) {
        return rule.set;
    }
    return choice == 0   ? tarvil::character_sets::FromCodePage(1252)
           : choice == 1 ? tarvil::character_sets::FromCodePage(932)
           : choice == 2 ? tarvil::character_sets::FromCodePage(936)
                         : nullptr;
}

std::vector<std::string_view> RowsOf(std::string_view text) {
    std::vector<std::string_view> rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(tarvil::kRowEnd, start);
        rows.push_back(text.substr(start, end - start));
        start = end + tarvil::kRowEnd.size();
    }
    return rows;
}

// The listing shown, given to the converter `rowsPerPiece` rows at a time.
std::string Shown(const tarvil::CharacterSet& set, std::string_view listing,
                  std::size_t rowsPerPiece) {
    tarvil::ShownText shown(set);
    std::string out;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = at;
        for (std::size_t r = 0; r < rowsPerPiece && end < listing.size(); ++r) {
            end = listing.find(tarvil::kRowEnd, end) + tarvil::kRowEnd.size();
        }
        shown.Append(listing.substr(at, end - at), out, "\n");
        at = end;
    }
    shown.Finish(out, "\n");
    return out;
}

void CheckShown(std::string_view listing, const tarvil::CharacterSet& set,
                std::size_t rowsPerPiece) {
    const std::string whole = Shown(set, listing, std::size_t{1} << 30);
    FUZZ_REQUIRE(Shown(set, listing, rowsPerPiece) == whole);
    // Row by row from the characters the view finds in each.
    const std::vector<std::string_view> rows = RowsOf(listing);
    std::string expected;
    std::size_t carryIn = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        tarvil::RowCharacterList characters;
        std::size_t carryOut = 0;
        const std::size_t n = tarvil::CharactersOfRow(
            set, rows[r], r + 1 < rows.size() ? rows[r + 1] : std::string_view(), carryIn,
            characters, carryOut);
        expected.append(rows[r].substr(0, tarvil::kFirstCharacter));
        expected.append(std::min(carryIn, kRowBytes), ' ');
        for (std::size_t k = 0; k < n; ++k) {
            tarvil::AppendShownCharacter(characters[k].codePoint, characters[k].cells, expected);
        }
        expected.push_back('\n');
        carryIn = carryOut;
    }
    FUZZ_REQUIRE(whole == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    int choice = 0;
    const Rule rule = ChooseRule(input, choice);
    const LeadByteSet& leads = rule.leads;
    std::vector<std::size_t> blockRows(input.ConsumeIntegralInRange<std::size_t>(1, 4));
    for (std::size_t& rowsInBlock : blockRows) {
        rowsInBlock = input.ConsumeIntegralInRange<std::size_t>(1, 256);
    }
    const auto spillThreshold = input.ConsumeIntegralInRange<std::size_t>(1, 1U << 16);
    const auto shortBy = input.ConsumeIntegralInRange<std::size_t>(1, 15);
    const std::vector<std::uint8_t> file = input.ConsumeRemainingBytes<std::uint8_t>();

    const std::vector<std::size_t> fullBlocks = {256};  // 4096 bytes, as the listing run reads
    const std::string listing = Listing(file, rule, fullBlocks, false, 0);
    CheckLayout(listing, file, rule.set != nullptr);
    CheckReadBack(listing, file, leads);
    FUZZ_REQUIRE(Listing(file, rule, fullBlocks, true, 0) == listing);
    FUZZ_REQUIRE(Listing(file, rule, blockRows, false, spillThreshold) == listing);
    FUZZ_REQUIRE(Listing(file, rule, blockRows, true, 0) == listing);
    // Blocks that are not whole rows, as from a file that grows while it is read: another
    // listing, but still one whose index is right.
    (void)Listing(file, rule, blockRows, false, 0, shortBy);
    if (const tarvil::CharacterSet* shownSet = ShownSet(rule, choice)) {
        CheckShown(listing, *shownSet, blockRows[0]);
    }
    return 0;
}
