// The inspector's cost for one caret move: every row computed from the 16 bytes at the caret,
// the caret stepping one byte at a time over random bytes as a repeating arrow key moves it.
// Local times through the C library's zone (TZ as the environment has it), and with a fixed
// offset, which leaves the C library out.
//
//   build/tarvil_inspector_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bench_inputs.h"
#include "view/data_inspector.h"

namespace {

using namespace tarvil;

std::optional<std::int32_t> FixedZone(std::int64_t /*unixSeconds*/) {
    return 3600;
}

void InspectAtEachByte(benchmark::State& state, UtcOffsetLookup zone) {
    const std::vector<std::uint8_t>& data = bench::RandomBytes();
    const std::size_t span = std::size_t{1} << 20;
    std::size_t caret = 0;
    for (auto _ : state) {
        const std::vector<InspectorRow> rows =
            InspectBytes(std::span(data).subspan(caret, kInspectedBytes), 0, zone);
        benchmark::DoNotOptimize(rows.data());
        caret = (caret + 1) % span;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CaretMove_SystemZone(benchmark::State& state) {
    InspectAtEachByte(state, SystemUtcOffset);
}
void BM_CaretMove_FixedZone(benchmark::State& state) {
    InspectAtEachByte(state, FixedZone);
}

BENCHMARK(BM_CaretMove_SystemZone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaretMove_FixedZone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
