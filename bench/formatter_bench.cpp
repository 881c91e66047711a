// Formatting speed of the row formatter, in bytes of input per second. The rows spill to
// /dev/null as they would to the transfer file, so the figure is the formatter's own; the
// "Indexed" runs also note where each row starts, as a listing run for the viewer does.

#include <benchmark/benchmark.h>

#include <random>
#include <span>
#include <vector>

#include "bench_inputs.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_list.h"
#include "platform/file_io.h"

namespace {

using namespace tarvil;

using bench::RandomBytes;
using bench::ShiftJisText;

void Format(benchmark::State& state, const std::vector<std::uint8_t>& data, int codePage,
            bool indexed = false) {
    const LeadByteSet leads = LeadBytesOf(codePage);
    platform::File sink = platform::File::CreateOrTruncate("/dev/null");
    for (auto _ : state) {
        RowList rows;
        RowIndexBuilder index;
        if (indexed) {
            index.Reserve(data.size() / 16 + 1);
            rows.KeepIndex(&index);
        }
        rows.SpillTo(sink);
        RowFormatter formatter(rows, leads);
        for (std::size_t at = 0; at < data.size(); at += 4096) {
            formatter.FormatBlock(
                std::span<const std::uint8_t>(data.data() + at, 4096), [] { return false; }, [] {});
        }
        formatter.Finish();
        rows.SaveTo(sink);
        benchmark::DoNotOptimize(rows.Count());
        benchmark::DoNotOptimize(index.Finish());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

void BM_FormatRandom_Cp1252(benchmark::State& s) {
    Format(s, RandomBytes(), 1252);
}
void BM_FormatRandom_ShiftJis(benchmark::State& s) {
    Format(s, RandomBytes(), 932);
}
void BM_FormatJapaneseText_ShiftJis(benchmark::State& s) {
    Format(s, ShiftJisText(), 932);
}
void BM_FormatRandom_Cp1252_Indexed(benchmark::State& s) {
    Format(s, RandomBytes(), 1252, true);
}
void BM_FormatRandom_ShiftJis_Indexed(benchmark::State& s) {
    Format(s, RandomBytes(), 932, true);
}

BENCHMARK(BM_FormatRandom_Cp1252)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatJapaneseText_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Cp1252_Indexed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_ShiftJis_Indexed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
