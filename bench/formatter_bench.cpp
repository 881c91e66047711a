// Formatting speed of the row formatter, in bytes of input per second. The rows spill to
// /dev/null as they would to the transfer file, so the figure is the formatter's own; the
// "Indexed" runs also note where each row starts, as a listing run for the viewer does. The
// "Shown" runs turn the rows into the text as shown (UTF-8) as well, as tarvil-dump's output to
// a UTF-8 terminal does; "ShownOnly" times that conversion alone, of a listing made before.

#include <benchmark/benchmark.h>

#include <random>
#include <span>
#include <vector>

#include "bench_inputs.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_list.h"
#include "listing/shown_text.h"
#include "platform/file_io.h"

namespace {

using namespace tarvil;

using bench::Gb18030Text;
using bench::RandomBytes;
using bench::ShiftJisText;
using bench::Utf8Text;

// Times the formatter given only the lead bytes of a numbered code page. The lead-byte set and the
// sink are made once, before the timed loop, while the row list, the index builder and the
// formatter are made anew in each pass, so every pass starts from nothing and its set-up is part
// of the figure.
void Format(benchmark::State& state, const std::vector<std::uint8_t>& data, int codePage,
            bool indexed = false) {
    const LeadByteSet leads = LeadBytesOf(codePage);
    platform::File sink = platform::File::CreateOrTruncate("/dev/null");
    for (auto _ : state) {
        RowList rows;
        RowIndexBuilder index;
        if (indexed) {
            // One entry for each 16-byte row and one to spare: 67,108,864 / 16 + 1 = 4,194,305 for
            // a 64 MiB input. Reserving up front is meant to keep growth of the index out of the
            // figure.
            index.Reserve(data.size() / 16 + 1);
            // The builder is handed over by address before the first block, so that it can note
            // the rows from the first one on; it has to stay alive while rows are being added.
            rows.KeepIndex(&index);
        }
        rows.SpillTo(sink);
        RowFormatter formatter(rows, leads);
        // Each span is a full 4096 bytes with no shorter last one, so the input's size must be a
        // multiple of 4096. 64 MiB is exactly 16,384 blocks.
        for (std::size_t at = 0; at < data.size(); at += 4096) {
            // The first callback always answers false and the second does nothing, so neither adds
            // work of its own to the timing.
            formatter.FormatBlock(
                std::span<const std::uint8_t>(data.data() + at, 4096), [] { return false; }, [] {});
        }
        // Has to follow the last block and precede SaveTo, or rows completed only here would not
        // reach the sink.
        formatter.Finish();
        rows.SaveTo(sink);
        benchmark::DoNotOptimize(rows.Count());
        // Called in the runs without an index too, on a builder that `rows` was never given.
        benchmark::DoNotOptimize(index.Finish());
    }
    // Counts the bytes read, not the much longer listing text written, so rates compare across
    // character sets whatever the length of their rows.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

// Rows turned into the text as shown on their way to a file, as tarvil-dump's output to a UTF-8
// terminal is.
class ShownSink final : public RowSink {
public:
    // Keeps a reference to `file`, which must outlive this sink.
    ShownSink(const CharacterSet& set, platform::File& file) : text_(set), file_(file) {}
    // The converted text is written at once, before text_ is used again, so the view never has to
    // outlast the next call.
    void WriteRows(std::string_view rows) override {
        const std::string_view shown = text_.Show(rows, "\n");
        file_.WriteAll(shown.data(), shown.size());
    }
    // To be called once the last rows have been written: it puts out whatever the converter gives
    // at the end of the text. Clearing out_ leaves nothing behind to be written twice.
    void Finish() {
        text_.Finish(out_, "\n");
        file_.WriteAll(out_.data(), out_.size());
        out_.clear();
    }

private:
    // One converter for the whole listing rather than one for each WriteRows, so that Finish
    // closes the same text that the Show calls worked on.
    ShownText text_;
    platform::File& file_;
    std::string out_;
};

// The same through the character sets' formatter; with `shown`, the rows are also turned into
// the text as shown, a megabyte at a time, as they would be on their way to a terminal.
void FormatSet(benchmark::State& state, const std::vector<std::uint8_t>& data, const char* name,
               bool shown = false) {
    // `name` must be one that Find knows, because the result is dereferenced as it is.
    const CharacterSet& set = *character_sets::Find(name);
    platform::File sink = platform::File::CreateOrTruncate("/dev/null");
    for (auto _ : state) {
        RowList rows;
        ShownSink text(set, sink);
        FileRowSink plain(sink);
        // Both sinks exist in every pass and only one gets the rows. The cast gives the two arms
        // of the conditional a common type; ShownSink and FileRowSink alone have none.
        RowSink& out = shown ? static_cast<RowSink&>(text) : plain;
        rows.SpillTo(out);
        RowFormatter formatter(rows, set);
        for (std::size_t at = 0; at < data.size(); at += 4096) {
            formatter.FormatBlock(
                std::span<const std::uint8_t>(data.data() + at, 4096), [] { return false; }, [] {});
        }
        formatter.Finish();
        rows.SaveTo(out);
        // Comes after SaveTo, which may still send rows through `text`. In a plain run it closes a
        // converter that has seen no rows.
        text.Finish();
        benchmark::DoNotOptimize(rows.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

// The conversion alone: a listing of the first 16 MiB of `data`, shown a megabyte at a time.
void ShownOnly(benchmark::State& state, const std::vector<std::uint8_t>& data, const char* name) {
    const CharacterSet& set = *character_sets::Find(name);
    // `data` must hold at least this much; 16 MiB is 4096 blocks of 4096 bytes.
    const std::size_t input = std::size_t{16} << 20;
    // No SpillTo here: the whole listing has to stay in memory for Text() below.
    RowList rows;
    RowFormatter formatter(rows, set);
    for (std::size_t at = 0; at < input; at += 4096) {
        formatter.FormatBlock(
            std::span<const std::uint8_t>(data.data() + at, 4096), [] { return false; }, [] {});
    }
    formatter.Finish();
    // A view into `rows`, which must stay alive and unchanged through the timed loop.
    const std::string_view listing = rows.Text();
    std::string out;
    out.reserve(std::size_t{4} << 20);
    for (auto _ : state) {
        // A new converter in each pass, so that no state is left over from the end of the pass
        // before.
        ShownText text(set);
        std::size_t shown = 0;
        for (std::size_t at = 0; at < listing.size();) {
            std::size_t end = std::min(listing.size(), at + (std::size_t{1} << 20));
            // Moves the end on to just after a line feed, so that no row is split between two Show
            // calls. From at = 0 the search begins at index 1,048,575; a line feed at 1,048,600
            // makes the end 1,048,601. If none is found, npos + 1 wraps to 0, and the rest of the
            // listing is taken.
            end = listing.find('\n', end - 1) + 1;
            if (end == 0) {
                end = listing.size();
            }
            shown += text.Show(listing.substr(at, end - at), "\n").size();
            at = end;
        }
        text.Finish(out, "\n");
        // Using both lengths keeps the compiler from dropping the conversion as unused.
        benchmark::DoNotOptimize(shown + out.size());
        out.clear();
    }
    // Counted in bytes of the original input, not of the listing, so the rate can be set beside
    // those of the formatting runs.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input));
}

// The input is made on first use, while the argument is evaluated and so before the timed loop;
// later benchmarks share the same bytes.
void BM_FormatRandom_Utf8(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "utf-8");
}
void BM_FormatJapaneseText_Utf8(benchmark::State& s) {
    FormatSet(s, Utf8Text(), "utf-8");
}
void BM_FormatRandom_Gb18030(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "gb18030");
}
void BM_FormatChineseText_Gb18030(benchmark::State& s) {
    FormatSet(s, Gb18030Text(), "gb18030");
}
void BM_FormatRandom_Utf16Le(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "utf-16le");
}
void BM_FormatRandom_Ebcdic(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "ibm037");
}
void BM_FormatRandom_EucJp(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "euc-jp");
}
// Same input as BM_FormatRandom_Cp1252, but the formatter is given the character set instead of
// lead bytes. Set against the Shown run below, it tells what the conversion adds.
void BM_FormatRandom_Cp1252_Listing(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "windows-1252");
}
void BM_FormatRandom_Cp1252_Shown(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "windows-1252", true);
}
void BM_FormatRandom_ShiftJis_Listing(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "shift_jis");
}
void BM_FormatRandom_ShiftJis_Shown(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "shift_jis", true);
}
void BM_FormatJapaneseText_ShiftJis_Shown(benchmark::State& s) {
    FormatSet(s, ShiftJisText(), "shift_jis", true);
}
// Its counterpart without the conversion is BM_FormatRandom_Utf8.
void BM_FormatRandom_Utf8_Shown(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "utf-8", true);
}
void BM_FormatJapaneseText_Utf8_Shown(benchmark::State& s) {
    FormatSet(s, Utf8Text(), "utf-8", true);
}
void BM_FormatChineseText_Gb18030_Shown(benchmark::State& s) {
    FormatSet(s, Gb18030Text(), "gb18030", true);
}
void BM_FormatRandom_Gbk_Listing(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "gbk");
}
void BM_FormatRandom_Gbk_Shown(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "gbk", true);
}
void BM_FormatRandom_Gb18030_Shown(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "gb18030", true);
}
void BM_FormatRandom_Utf16Le_Shown(benchmark::State& s) {
    FormatSet(s, RandomBytes(), "utf-16le", true);
}
void BM_ShownOnlyRandom_Gbk(benchmark::State& s) {
    ShownOnly(s, RandomBytes(), "gbk");
}
void BM_ShownOnlyRandom_Gb18030(benchmark::State& s) {
    ShownOnly(s, RandomBytes(), "gb18030");
}
void BM_ShownOnlyChineseText_Gb18030(benchmark::State& s) {
    ShownOnly(s, Gb18030Text(), "gb18030");
}
void BM_ShownOnlyRandom_Utf16Le(benchmark::State& s) {
    ShownOnly(s, RandomBytes(), "utf-16le");
}
void BM_ShownOnlyRandom_Cp1252(benchmark::State& s) {
    ShownOnly(s, RandomBytes(), "windows-1252");
}
void BM_ShownOnlyRandom_ShiftJis(benchmark::State& s) {
    ShownOnly(s, RandomBytes(), "shift_jis");
}
void BM_ShownOnlyRandom_Utf8(benchmark::State& s) {
    ShownOnly(s, RandomBytes(), "utf-8");
}
void BM_ShownOnlyJapaneseText_Utf8(benchmark::State& s) {
    ShownOnly(s, Utf8Text(), "utf-8");
}

// From here on the formatter gets its lead bytes by code page number; 932 is Shift_JIS.
void BM_FormatRandom_Cp1252(benchmark::State& s) {
    Format(s, RandomBytes(), 1252);
}
void BM_FormatRandom_ShiftJis(benchmark::State& s) {
    Format(s, RandomBytes(), 932);
}
void BM_FormatJapaneseText_ShiftJis(benchmark::State& s) {
    Format(s, ShiftJisText(), 932);
}
// Differs from BM_FormatRandom_Cp1252 only in keeping the index, so the gap between the two is the
// index's cost.
void BM_FormatRandom_Cp1252_Indexed(benchmark::State& s) {
    Format(s, RandomBytes(), 1252, true);
}
void BM_FormatRandom_ShiftJis_Indexed(benchmark::State& s) {
    Format(s, RandomBytes(), 932, true);
}

// UseRealTime bases the rates on wall-clock time instead of the main thread's CPU time, so time
// spent waiting or in other threads counts as well. A benchmark runs only if it is registered
// here.
BENCHMARK(BM_FormatRandom_Cp1252)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatJapaneseText_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Cp1252_Indexed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_ShiftJis_Indexed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatJapaneseText_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Gb18030)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatChineseText_Gb18030)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Utf16Le)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Ebcdic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_EucJp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Cp1252_Listing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Cp1252_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_ShiftJis_Listing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_ShiftJis_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatJapaneseText_ShiftJis_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Utf8_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatJapaneseText_Utf8_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatChineseText_Gb18030_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Gbk_Listing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Gbk_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Gb18030_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatRandom_Utf16Le_Shown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyRandom_Cp1252)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyRandom_ShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyRandom_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyJapaneseText_Utf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyRandom_Gbk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyRandom_Gb18030)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyChineseText_Gb18030)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShownOnlyRandom_Utf16Le)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Defines main, so it must stand outside the unnamed namespace. It also reads the library's
// options: --benchmark_filter=ShownOnly runs just the conversion benchmarks.
BENCHMARK_MAIN();
