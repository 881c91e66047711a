// The listing view's row lookup, measured against what it replaced and against the other way it
// could have gone, on the listing of 64 MiB of random bytes (4 Mi rows, 316 MiB of text):
//
// - Index: the run's RowIndex, as the view uses it (a row's start from the bits and the starts of
//   groups, without reading the text).
// - Interpolation: no index; a row's place guessed from its number and found by reading the
//   offsets of the rows around the guess, which holds only while the offsets are 16 times the
//   row numbers (no short block before) and reads a few pages of the listing for every lookup.
// - Checkpoints: the start of every 64th row, found by reading the whole listing at load time,
//   then a scan from the checkpoint (the view before the index).
// - Scan: reading the whole text to find its rows (what the view still does for a text that
//   comes without an index), and DecodeText, which turns rows into the text a copy offers.
//
//   build/tarvil_row_lookup_bench

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_list.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"

namespace {

using namespace tarvil;

struct Listing {
    std::string text;
    RowIndex index;
};

const Listing& RandomListing(int codePage) {
    static std::vector<std::pair<int, Listing>> made;
    for (auto& [cp, listing] : made) {
        if (cp == codePage) {
            return listing;
        }
    }
    std::vector<std::uint8_t> bytes(std::size_t{64} << 20);
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t v = random();
        std::memcpy(&bytes[i], &v, 8);
    }
    RowList rows;
    RowIndexBuilder builder;
    rows.KeepIndex(&builder);
    const LeadByteSet leads = LeadBytesOf(codePage);
    RowFormatter formatter(rows, leads);
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
        formatter.FormatBlock(
            std::span<const std::uint8_t>(bytes.data() + at, 4096), [] { return false; }, [] {});
    }
    formatter.Finish();
    made.emplace_back(codePage, Listing{std::string(rows.Text()), builder.Finish()});
    return made.back().second;
}

std::vector<std::size_t> RandomRows(std::size_t rows) {
    std::vector<std::size_t> picked(4096);
    std::mt19937_64 random(7);
    for (auto& r : picked) {
        r = random() % rows;
    }
    return picked;
}

void BM_RowStart_Index(benchmark::State& state) {
    const Listing& listing = RandomListing(static_cast<int>(state.range(0)));
    const auto picked = RandomRows(listing.index.RowCount());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(listing.index.RowStart(picked[i++ % picked.size()]));
    }
    state.counters["index_MiB"] = static_cast<double>(listing.index.MemoryBytes()) / (1 << 20);
}

// The offset that row `start` of a listing shows.
std::uint32_t OffsetAt(const std::string& text, std::size_t start) {
    std::uint32_t offset = 0;
    for (std::size_t d = 1; d <= kOffsetDigits; ++d) {
        const char c = text[start + d];
        offset = offset * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return offset;
}

// The start of the row at or after `at`.
std::size_t RowStartFrom(const std::string& text, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    const void* lf = std::memchr(text.data() + at - 1, '\n', text.size() - at + 1);
    return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1
                         : text.size();
}

// Row `row` of a listing whose offsets are 16 times the row numbers: every row before it spans 79
// or 80 bytes, so it starts within [79 row, 80 row]; the offsets read there narrow it down.
std::size_t InterpolatedRowStart(const std::string& text, std::size_t row) {
    const auto wanted = static_cast<std::uint32_t>(row * kRowBytes);
    std::size_t low = row * RowIndex::kShortSpan;
    std::size_t high = std::min(row * RowIndex::kLongSpan, text.size() - 1);
    for (;;) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t start = RowStartFrom(text, middle);
        const std::uint32_t offset = OffsetAt(text, start);
        if (offset == wanted) {
            return start;
        }
        // The first row from the middle on is before the one wanted, or after it, and then the
        // one wanted starts before the middle.
        if (offset < wanted) {
            low = start + 1;
        } else {
            high = middle - 1;
        }
    }
}

void BM_RowStart_Interpolation(benchmark::State& state) {
    const Listing& listing = RandomListing(static_cast<int>(state.range(0)));
    const auto picked = RandomRows(listing.index.RowCount());
    std::size_t i = 0;
    std::size_t probes = 0;
    for (auto _ : state) {
        const std::size_t row = picked[i++ % picked.size()];
        const std::size_t start = InterpolatedRowStart(listing.text, row);
        benchmark::DoNotOptimize(start);
        ++probes;
    }
    // Checked once, outside the timing: the lookups found the rows the index gives.
    for (std::size_t k = 0; k < 64; ++k) {
        if (InterpolatedRowStart(listing.text, picked[k]) != listing.index.RowStart(picked[k])) {
            state.SkipWithError("interpolation found another row");
        }
    }
    benchmark::DoNotOptimize(probes);
}

void BM_RowStart_Checkpoints(benchmark::State& state) {
    const Listing& listing = RandomListing(static_cast<int>(state.range(0)));
    std::vector<std::size_t> checkpoints;
    for (std::size_t r = 0; r < listing.index.RowCount(); r += 64) {
        checkpoints.push_back(listing.index.RowStart(r));
    }
    const auto picked = RandomRows(listing.index.RowCount());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t row = picked[i++ % picked.size()];
        std::size_t start = checkpoints[row / 64];
        for (std::size_t r = row / 64 * 64; r < row; ++r) {
            start = RowStartFrom(listing.text, start + 1);
        }
        benchmark::DoNotOptimize(start);
    }
}

void BM_ScanWholeText(benchmark::State& state) {
    const Listing& listing = RandomListing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RowIndex::OfText(listing.text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(listing.text.size()));
}

void BM_ForEachRow(benchmark::State& state) {
    const Listing& listing = RandomListing(static_cast<int>(state.range(0)));
    ListingText text;
    text.SetText(listing.text);
    const std::size_t rows = 32 << 10;
    for (auto _ : state) {
        std::size_t bytes = 0;
        text.ForEachRow(text.RowCount() / 2, rows,
                        [&](std::string_view row) { bytes += row.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows));
}

void BM_DecodeText(benchmark::State& state) {
    const int codePage = static_cast<int>(state.range(0));
    const Listing& listing = RandomListing(codePage);
    ListingText text;
    text.SetText(listing.text.substr(0, std::size_t{16} << 20));
    const CodePageDecoder decoder(codePage);
    const TextPosition end{text.RowCount() - 1, text.Row(text.RowCount() - 1).size()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeText(text, decoder, {}, end));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.ByteSize()));
}

BENCHMARK(BM_RowStart_Index)->Arg(1252)->Arg(932);
BENCHMARK(BM_RowStart_Interpolation)->Arg(1252)->Arg(932);
BENCHMARK(BM_RowStart_Checkpoints)->Arg(1252)->Arg(932);
BENCHMARK(BM_ScanWholeText)->Arg(1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForEachRow)->Arg(1252)->Arg(932)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeText)->Arg(1252)->Arg(932)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
