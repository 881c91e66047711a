// Searching speed, in bytes of listing scanned per second (the listing is about 4.9 times its
// file): a whole listing searched for a pattern it does not hold, as Find does when nothing
// matches, through the steps the window takes. The listing is the transfer file a run writes,
// mapped as the view maps it. Also the cost of making the find bar's text into a pattern and of
// finding the row of an offset (Go to Offset).
//
//   build/tarvil_search_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_list.h"
#include "platform/file_io.h"
#include "view/listing_bytes.h"
#include "view/listing_search.h"
#include "view/listing_text.h"
#include "view/search_pattern.h"

namespace {

using namespace tarvil;

using bench::RandomBytes;
using bench::ShiftJisText;

const CharacterSet& Set(const char* name) {
    return *character_sets::Find(name);
}

// The listing of the input `kind` in `set`, written to a transfer file as a run writes it and
// mapped as the view maps it; made once per kind and kept.
const ListingText& Listing(const std::string& kind, const CharacterSet& set) {
    static std::map<std::string, ListingText> listings;
    auto it = listings.find(kind);
    if (it != listings.end()) {
        return it->second;
    }
    const std::vector<std::uint8_t>& data = kind == "random"  ? RandomBytes()
                                            : kind == "utf-8" ? bench::Utf8Text()
                                                              : ShiftJisText();
    char path[] = "/tmp/tarvil-search-bench-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    {
        platform::File file = platform::File::CreateOrTruncate(path);
        RowList rows;
        rows.SpillTo(file);
        RowFormatter formatter(rows, set);
        for (std::size_t at = 0; at < data.size(); at += 4096) {
            formatter.FormatBlock(
                std::span<const std::uint8_t>(data.data() + at, 4096), [] { return false; }, [] {});
        }
        formatter.Finish();
        rows.SaveTo(file);
        file.Close();
    }
    ListingText text;
    text.LoadFromFile(path);
    unlink(path);
    return listings.emplace(kind, std::move(text)).first->second;
}

void Scan(benchmark::State& state, const ListingText& text, const CharacterSet& set,
          const SearchPatterns& patterns) {
    for (auto _ : state) {
        ListingSearch search(text, set, patterns, 0, ListingSearch::Direction::kForward);
        while (!search.Step()) {
        }
        if (search.Match()) {
            state.SkipWithError("the pattern was found");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.ByteSize()));
    state.counters["listing_MiB"] = static_cast<double>(text.ByteSize()) / (1 << 20);
}

SearchPattern HexPattern(const char* hex) {
    return SearchPattern::FromHex(hex).Value();
}

SearchPattern TextPattern(std::u32string_view text, const CharacterSet& set, bool matchCase) {
    return SearchPattern::FromText(text, set, matchCase).Value();
}

// The find bar's All sets: the text in UTF-8, UTF-16 LE and BE, the locale's code page (here
// `locale`) and the set in use.
SearchPatterns AllSetsPattern(std::u32string_view text, const CharacterSet& inUse,
                              const CharacterSet& locale, bool matchCase) {
    const CharacterSet* sets[] = {&inUse, &Set("utf-8"), &Set("utf-16le"), &Set("utf-16be"),
                                  &locale};
    return SearchPatterns::FromTextInSets(text, sets, matchCase).Value();
}

void BM_FindHexBytes_Random(benchmark::State& s) {
    const CharacterSet& cp1252 = Set("windows-1252");
    Scan(s, Listing("random", cp1252), cp1252, HexPattern("54 61 72 76 69 6C 21 00 FF"));
}
void BM_FindTextIgnoringCase_Random(benchmark::State& s) {
    const CharacterSet& cp1252 = Set("windows-1252");
    Scan(s, Listing("random", cp1252), cp1252, TextPattern(U"Tarvil-Hex-Viewer", cp1252, false));
}
void BM_FindJapaneseText_ShiftJis(benchmark::State& s) {
    // Characters outside the lead bytes 0x88-0x97 of the text: never found.
    const CharacterSet& sjis = Set("shift_jis");
    Scan(s, Listing("japanese", sjis), sjis, TextPattern(U"\u65E5\u672C\u8A9E", sjis, true));
}
void BM_FindTextIgnoringCase_ShiftJis(benchmark::State& s) {
    const CharacterSet& sjis = Set("shift_jis");
    Scan(s, Listing("japanese", sjis), sjis, TextPattern(U"Tarvil-Hex-Viewer", sjis, false));
}
// A set that is no code page: each candidate checked against the characters as the rows read
// them. Katakana, which the text (ideographs U+4E00-U+9DFF) never holds.
void BM_FindJapaneseText_Utf8(benchmark::State& s) {
    const CharacterSet& utf8 = Set("utf-8");
    Scan(s, Listing("utf-8", utf8), utf8, TextPattern(U"\u30C6\u30AD\u30B9\u30C8", utf8, true));
}
void BM_FindTextIgnoringCase_Utf8(benchmark::State& s) {
    const CharacterSet& utf8 = Set("utf-8");
    Scan(s, Listing("utf-8", utf8), utf8, TextPattern(U"Tarvil-Hex-Viewer", utf8, false));
}
// All sets at once, on a Shift-JIS listing read as Shift-JIS in a Japanese locale, and on a UTF-8
// listing read as UTF-8 in the same locale.
void BM_FindJapaneseText_AllSets_ShiftJis(benchmark::State& s) {
    const CharacterSet& sjis = Set("shift_jis");
    Scan(s, Listing("japanese", sjis), sjis,
         AllSetsPattern(U"\u30C6\u30AD\u30B9\u30C8", sjis, sjis, true));
}
void BM_FindJapaneseText_AllSets_Utf8(benchmark::State& s) {
    const CharacterSet& utf8 = Set("utf-8");
    Scan(s, Listing("utf-8", utf8), utf8,
         AllSetsPattern(U"\u30C6\u30AD\u30B9\u30C8", utf8, Set("shift_jis"), true));
}
void BM_FindTextIgnoringCase_AllSets_ShiftJis(benchmark::State& s) {
    const CharacterSet& sjis = Set("shift_jis");
    Scan(s, Listing("japanese", sjis), sjis,
         AllSetsPattern(U"Tarvil-Hex-Viewer", sjis, sjis, false));
}

// The find bar's text made into a pattern: each character looked up in the set's inverse
// tables, with the tables made first (the first search in a run: this benchmark runs first and
// once) and made already.
void BM_CompileText_FirstSearch(benchmark::State& state) {
    const CharacterSet& set = *character_sets::FromCodePage(932);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SearchPattern::FromText(
            U"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", set, false));
    }
}
void BM_CompileText(benchmark::State& state) {
    const CharacterSet& set = *character_sets::FromCodePage(932);
    benchmark::DoNotOptimize(SearchPattern::FromText(U"x", set, false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SearchPattern::FromText(
            U"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8", set, false));
    }
}

// Go to Offset: the row of an offset, from the rows' offset fields.
void BM_RowOfOffset(benchmark::State& state) {
    const ListingText& text = Listing("random", Set("windows-1252"));
    const ByteOffset end = ListingEnd(text);
    std::mt19937_64 random(3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RowOfOffset(text, random() % end));
    }
}

BENCHMARK(BM_CompileText_FirstSearch)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_FindHexBytes_Random)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindTextIgnoringCase_Random)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindJapaneseText_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindTextIgnoringCase_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindJapaneseText_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindTextIgnoringCase_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindJapaneseText_AllSets_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindJapaneseText_AllSets_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindTextIgnoringCase_AllSets_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompileText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowOfOffset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
