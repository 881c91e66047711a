#include "listing/listing_run.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "files/temp_names.h"
#include "listing/listing_ranges.h"
#include "listing/row_formatter.h"
#include "listing/run_workers.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "platform/processors.h"
#include "platform/scope_exit.h"
#include "text/fill_in.h"

namespace tarvil {

namespace {

constexpr std::size_t kBlockSize = 4096;
// The bytes of a stream before the range are read and dropped in larger pieces: a few
// gigabytes cost a few thousand reads.
constexpr std::size_t kSkipBlockSize = std::size_t{1} << 20;
// The reads of a range: large, so that reading costs few calls, and small enough to stay in the
// processor's cache while its rows are made.
constexpr std::size_t kRangeReadSize = std::size_t{64} << 10;
// Ranges start at multiples of this, a multiple of the block size: each range's blocks are then
// those of a run from the file's start.
constexpr std::uint64_t kRangeAlignment = kRangeReadSize;
// The least a range is given, and the most ranges (each a transfer file and a mapping) a run
// makes.
constexpr std::uint64_t kMinRangeSize = std::uint64_t{1} << 20;
constexpr std::size_t kMaxRanges = 64;
// How far back a range looks for the bytes at its start before it waits for the range before
// it to hand them on (only a run of lead bytes longer than this needs that).
constexpr std::size_t kLookBackLimit = std::size_t{1} << 20;
// How often the thread that waits for the workers shows their progress and lets events through.
constexpr auto kWaitSlice = std::chrono::milliseconds(4);

// The limit of a run's file size: the viewer's, or none.
using SizeLimit = std::optional<std::uint64_t>;

void CheckSize(const std::string& path, std::uint64_t size, SizeLimit limit) {
    if (limit && size >= *limit) {
        throw ListingError(
            path, FillIn(platform::Translate("cannot list %1: it is %2 bytes long, and only files "
                                             "below 2 GiB (%3 bytes) can be listed"),
                         {platform::QuotedPath(path), std::to_string(size),
                          std::to_string(kMaxListedFileSize)}));
    }
}

// The clean-up of every run, on every exit, as the owner goes: the work copy is deleted, the
// rows emptied and the progress ended, in that order. (The listed file, opened after this, is
// closed before.) Every step runs whatever failed before it.
class RunCleanUp {
public:
    RunCleanUp(ListingState& state, ListingProgress& progress) noexcept
        : state_(state), progress_(progress) {}
    RunCleanUp(const RunCleanUp&) = delete;
    RunCleanUp& operator=(const RunCleanUp&) = delete;
    ~RunCleanUp() {
        state_.WorkCopy.Remove();
        state_.rows.Clear();
        progress_.EndProgress();
    }

private:
    ListingState& state_;
    ListingProgress& progress_;
};

// Opens the file to list and checks its size.
platform::File OpenListed(const std::string& path, std::uint64_t& size, SizeLimit limit) {
    platform::File source = platform::File::OpenExisting(path);
    size = source.Size();
    CheckSize(path, size, limit);
    return source;
}

RowFormatter MakeFormatter(RowList& rows, const ListingState& state) {
    return state.characterSet != nullptr ? RowFormatter(rows, *state.characterSet)
                                         : RowFormatter(rows, state.leadBytes);
}

// The bytes of a file one range reads: [start, end), or from start on to the file's end wherever
// that has got to (`open`, the last range), asking the file's size again once `end` is reached,
// so that a file that grows meanwhile is read on. An open range from 0 with an `end` of 0 is a
// file without a reported size (under /proc), read until a read gives nothing.
struct ReadSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool open = true;
};

// Whether the byte at `offset` of `source` is the trail of a pair, as the whole listing pairs
// it: the bytes before it are read back to the first that is no lead byte, which begins no pair,
// so the byte after it starts afresh; in the run of lead bytes after it the roles alternate,
// begin, end, begin, ... (PairBytes). A file that is all lead bytes up to `offset` is read back
// to its start. Leaves the position anywhere before `offset`.
bool TrailAt(platform::File& source, std::uint64_t offset, const LeadByteSet& leads) {
    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t leadRun = 0;
    std::uint64_t end = offset;
    bool found = false;
    while (end > 0 && !found) {
        const std::uint64_t start = end > block.size() ? end - block.size() : 0;
        source.Seek(start);
        const auto count = static_cast<std::size_t>(end - start);
        if (source.Read(block.data(), count) != count) {
            break;  // shrunk meanwhile: what is there now is read on from `offset`
        }
        for (std::size_t i = count; i-- > 0;) {
            if (!leads.Contains(block[i])) {
                found = true;
                break;
            }
            ++leadRun;
        }
        end = start;
    }
    return leadRun % 2 == 1;
}

// The same for a stream, whose bytes before `offset` are read and dropped on the way there;
// false when the stream ends before it. Stops early (false) once `stop()` says so.
template <class StopTest>
bool SkipToTrail(platform::File& source, std::uint64_t offset, const LeadByteSet& leads,
                 StopTest&& stop, std::uint64_t& skipped) {
    std::vector<std::uint8_t> block(kSkipBlockSize);
    const bool paired = !leads.Empty();
    std::uint64_t leadRun = 0;
    while (skipped < offset && !stop()) {
        const auto want = static_cast<std::size_t>(
            offset - skipped < block.size() ? offset - skipped : block.size());
        const std::size_t got = source.Read(block.data(), want);
        if (got == 0) {
            return false;
        }
        for (std::size_t i = 0; paired && i < got; ++i) {
            leadRun = leads.Contains(block[i]) ? leadRun + 1 : 0;
        }
        skipped += got;
    }
    return leadRun % 2 == 1;
}

// How a scan of a set's characters (one that is no Windows code page) stands after the bytes
// fed to it, in order from a place where a character starts: the bytes of the character begun
// among them that needs bytes after them (up to three).
class CharacterScan {
public:
    explicit CharacterScan(const CharacterSet& set) noexcept : set_(set) {}

    // Feeds the `count` bytes at `position` of the file, which follow those fed before. Where a
    // place in them lets a scan start afresh (ScanStart), what came before is forgotten.
    void Feed(const std::uint8_t* data, std::size_t count, std::uint64_t position) {
        std::size_t at = 0;
        if (const std::optional<std::size_t> start = set_.ScanStart(data, count, count, position)) {
            open_.clear();
            at = *start;
        } else if (!open_.empty()) {
            // The open character's bytes and the first ones fed, up to a character's length.
            std::array<std::uint8_t, 2 * CharacterSet::kMaxLength> window{};
            const std::size_t taken = std::min(count, CharacterSet::kMaxLength);
            std::copy(open_.begin(), open_.end(), window.begin());
            std::copy(data, data + taken,
                      window.begin() + static_cast<std::ptrdiff_t>(open_.size()));
            const std::size_t available = open_.size() + taken;
            std::size_t p = 0;
            while (p < open_.size()) {
                const Character c = set_.Decode(window.data() + p, available - p, false);
                if (c.length == 0) {
                    // Still open: the few bytes fed belong to it too.
                    open_.assign(window.begin() + static_cast<std::ptrdiff_t>(p),
                                 window.begin() + static_cast<std::ptrdiff_t>(available));
                    return;
                }
                p += c.length;
            }
            at = p - open_.size();
            open_.clear();
        }
        while (at < count) {
            const Character c = set_.Decode(data + at, count - at, false);
            if (c.length == 0) {
                open_.assign(data + at, data + count);
                return;
            }
            at += c.length;
        }
    }

    // How many of the `count` bytes that follow those fed belong to the character begun before
    // them; `atEnd`: no byte follows these.
    [[nodiscard]] std::size_t Continuation(const std::uint8_t* after, std::size_t count,
                                           bool atEnd) const noexcept {
        if (open_.empty()) {
            return 0;
        }
        std::array<std::uint8_t, 2 * CharacterSet::kMaxLength> window{};
        const std::size_t taken = std::min(count, CharacterSet::kMaxLength);
        std::copy(open_.begin(), open_.end(), window.begin());
        std::copy(after, after + taken, window.begin() + static_cast<std::ptrdiff_t>(open_.size()));
        const std::size_t available = open_.size() + taken;
        std::size_t p = 0;
        while (p < open_.size()) {
            Character c = set_.Decode(window.data() + p, available - p, atEnd);
            if (c.length == 0) {
                c = set_.Decode(window.data() + p, available - p, true);
            }
            p += c.length;
        }
        return p - open_.size();
    }

private:
    const CharacterSet& set_;
    std::vector<std::uint8_t> open_;
};

// How many bytes at `offset` of `source` (of `size` bytes) belong to a character of `set` begun
// before it, as the whole listing reads the characters: the blocks before `offset` are read back
// until one holds a place where a scan may start, and the characters are read on from there.
// Leaves the position anywhere.
std::size_t ContinuationAt(platform::File& source, std::uint64_t offset, std::uint64_t size,
                           const CharacterSet& set) {
    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t from = 0;
    for (std::uint64_t end = offset; end > 0;) {
        const std::uint64_t start = end > block.size() ? end - block.size() : 0;
        source.Seek(start);
        const auto count = static_cast<std::size_t>(end - start);
        if (source.Read(block.data(), count) != count) {
            return 0;  // shrunk meanwhile: what is there now is read on from `offset`
        }
        if (const std::optional<std::size_t> place =
                set.ScanStart(block.data(), count, count, start)) {
            from = start + *place;
            break;
        }
        end = start;
    }
    CharacterScan scan(set);
    source.Seek(from);
    for (std::uint64_t at = from; at < offset;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(offset - at, block.size()));
        if (source.Read(block.data(), count) != count) {
            return 0;
        }
        scan.Feed(block.data(), count, at);
        at += count;
    }
    std::uint8_t after[CharacterSet::kMaxLength - 1];
    const std::size_t got = source.Read(after, sizeof after);
    return scan.Continuation(after, got, got < sizeof after || offset + got >= size);
}

// The same for a stream, whose bytes before `offset` are read and fed to `scan` on the way there
// (false when the stream ends before it); the `ahead` bytes after `offset` (up to three) are read
// too, for the caller to list first, so that the character open at `offset` is known whole.
// Stops early (false) once `stop()` says so.
template <class StopTest>
bool SkipCharacters(platform::File& source, std::uint64_t offset, CharacterScan& scan,
                    StopTest&& stop, std::uint64_t& skipped,
                    std::array<std::uint8_t, CharacterSet::kMaxLength - 1>& ahead,
                    std::size_t& aheadCount) {
    std::vector<std::uint8_t> block(kSkipBlockSize);
    while (skipped < offset && !stop()) {
        const auto want = static_cast<std::size_t>(
            offset - skipped < block.size() ? offset - skipped : block.size());
        const std::size_t got = source.Read(block.data(), want);
        if (got == 0) {
            return false;
        }
        scan.Feed(block.data(), got, skipped);
        skipped += got;
    }
    if (skipped < offset) {
        return false;
    }
    aheadCount = source.Read(ahead.data(), ahead.size());
    return true;
}

// The bytes a run lists, as the progress counts them: the range's, as far as the file's size
// (`size`, when `sized`) reaches; 0 where the end is not known.
std::uint64_t ProgressMax(const ListingRange& range, bool sized, std::uint64_t size) {
    const std::uint64_t rest = sized && range.start < size ? size - range.start : 0;
    if (range.length && (!sized || *range.length < rest)) {
        return *range.length;
    }
    return rest;
}

// The bytes at `first` (> 0) of a file of `size` bytes that belong to a character begun before
// it, as a listing of the whole file reads the characters (RowFormatter::StartAt). Leaves the
// position anywhere.
std::size_t CarriedAt(platform::File& source, std::uint64_t size, std::uint64_t first,
                      const ListingState& state) {
    if (state.characterSet != nullptr) {
        return ContinuationAt(source, first, size, *state.characterSet);
    }
    return !state.leadBytes.Empty() && TrailAt(source, first, state.leadBytes) ? 1 : 0;
}

// Reads `span` of `source` into `buffer` a buffer at a time and formats it in blocks of 4096
// bytes, which go, as they are formatted, from a small cache-warm buffer to the formatter's rows.
// `stop()` is asked before each block; `rowStop` and `rowDone` are the formatter's stop test and
// hook for each row; `readDone(position)` is called after each read. Returns false when stopped,
// else true, with the rows made but the range not yet ended (RowFormatter::Finish, EndBefore).
template <class Stop, class RowStop, class RowHook, class ReadHook>
bool ReadRange(const std::string& path, platform::File& source, ReadSpan span, SizeLimit limit,
               std::span<std::uint8_t> buffer, RowFormatter& formatter, Stop stop, RowStop rowStop,
               RowHook rowDone, ReadHook readDone) {
    std::uint64_t position = span.start;
    std::uint64_t knownSize = span.end;
    // Files under /proc report no size: they are read until a read gives nothing.
    const bool sizeReported = !span.open || span.end > 0;
    for (;;) {
        // The end-of-file test compares with the file's current size; it is asked of the
        // system again only once the size last seen has been reached, so that a file that
        // grows meanwhile is read on and a long read costs no extra call per block.
        if (span.open && sizeReported && position >= knownSize) {
            knownSize = source.Size();
            CheckSize(path, knownSize, limit);
        }
        if ((sizeReported && position >= knownSize) || stop()) {
            break;
        }
        const std::size_t want = span.open ? buffer.size()
                                           : static_cast<std::size_t>(std::min<std::uint64_t>(
                                                 buffer.size(), knownSize - position));
        const std::size_t got = source.ReadAt(buffer.data(), want, position);
        if (got == 0) {
            break;  // the end of a file without a size, or one that shrank meanwhile
        }
        position += got;
        if (!sizeReported) {
            CheckSize(path, position, limit);
        }
        readDone(position);
        for (std::size_t at = 0; at < got; at += kBlockSize) {
            if (at > 0 && stop()) {
                return false;
            }
            formatter.FormatBlock(buffer.subspan(at, std::min(kBlockSize, got - at)), rowStop,
                                  rowDone);
        }
    }
    return !stop();
}

// Where a run on this thread takes up the rows: at `position`, where `carriedIn` bytes belong to
// a character begun before it (the rest of a run whose first pieces were formatted by workers).
struct RowsResume {
    std::uint64_t position = 0;
    std::size_t carriedIn = 0;
};

// The block loop: reads `source` (of `size` bytes as first reported, when `sized`; else until a
// read gives nothing) block by block into rows, from the range's start (or from `resume`), which
// go, as they are formatted, from a small cache-warm buffer to `rows`; `rowDone` is called after
// every row. A file (or stream) that reaches `limit` is refused. Returns false when the run was
// cancelled, else true, with the rows finished but their last part not yet handed over. `rows`
// is told where the rows start (RowSink::Start) unless the run resumes, when it has been told
// before the rows that came first.
template <class RowHook>
bool ReadRows(const std::string& path, platform::File& source, bool sized, std::uint64_t size,
              ListingState& state, ListingProgress& progress, RowSink& rows, RowHook rowDone,
              SizeLimit limit, std::optional<RowsResume> resume = std::nullopt) {
    state.rows.SpillTo(rows);
    const ListingRange& range = state.range;
    const std::uint64_t first = range.start;
    const std::uint64_t stopAt = range.length ? first + *range.length : UINT64_MAX;
    const auto& cancel = state.CancelRequested;
    auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
    const CharacterSet* set = state.characterSet;
    RowFormatter formatter = MakeFormatter(state.rows, state);
    // The rows start at the first byte listed, with the state of the characters that the whole
    // listing has there: a trail there (or a later byte of a longer character) is shown as a row
    // that begins with one shows it.
    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t position = 0;
    std::size_t carryIn = 0;
    // Bytes read past the start while finding the state there (a stream's), listed first.
    std::array<std::uint8_t, CharacterSet::kMaxLength - 1> ahead{};
    std::size_t aheadCount = 0;
    if (resume) {
        position = resume->position;
        carryIn = resume->carriedIn;
        source.Seek(position);
    } else if (first > 0 && (!sized || first < size)) {
        if (sized) {
            carryIn = CarriedAt(source, size, first, state);
            source.Seek(first);
            position = first;
        } else if (set != nullptr) {
            CharacterScan scan(*set);
            if (SkipCharacters(source, first, scan, stop, position, ahead, aheadCount)) {
                carryIn = scan.Continuation(ahead.data(), aheadCount, aheadCount < ahead.size());
            }
        } else {
            carryIn = SkipToTrail(source, first, state.leadBytes, stop, position) ? 1 : 0;
        }
        CheckSize(path, position, limit);
    }
    formatter.StartAt(static_cast<std::uint32_t>(position), carryIn);
    if (!resume && position >= first && position < stopAt) {
        rows.Start({position, carryIn, sized ? std::optional<std::uint64_t>(size) : std::nullopt});
    }

    std::uint64_t knownSize = size;
    for (;;) {
        // The end-of-file test compares with the file's current size; it is asked of the
        // system again only once the size last seen has been reached, so that a file that
        // grows meanwhile is read on and a long read costs no extra call per block.
        if (sized && position >= knownSize && position < stopAt) {
            knownSize = source.Size();
            CheckSize(path, knownSize, limit);
        }
        if ((sized && position >= knownSize) || position < first || position >= stopAt || stop()) {
            break;
        }
        const auto want = static_cast<std::size_t>(
            stopAt - position < block.size() ? stopAt - position : block.size());
        std::size_t got = std::min(aheadCount, want);
        std::copy_n(ahead.begin(), got, block.begin());
        aheadCount = 0;
        if (got < want) {
            got += source.Read(block.data() + got, want - got);
        }
        if (got == 0) {
            break;  // the end of a stream or a file without a size, or one that shrank
        }
        position += got;
        if (!sized) {
            CheckSize(path, position, limit);
        }
        progress.SetProgressPosition(position - first);
        formatter.FormatBlock(std::span<const std::uint8_t>(block.data(), got), stop, rowDone);
    }
    if (stop()) {
        return false;
    }
    formatter.Finish();
    return true;
}

// How many ranges a file of `size` bytes is listed in: one for each processor the process may
// use, none shorter than kMinRangeSize.
std::size_t RangeCount(std::uint64_t size) {
    const std::size_t processors =
        std::min<std::size_t>(platform::UsableProcessorCount(), kMaxRanges);
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(size / kMinRangeSize, 1, processors));
}

// The bytes at a range's start that belong to a character begun before it: looked back for, or,
// where that cannot tell, handed on by the range before when it is done. nullopt when the run
// stops meanwhile.
template <class Stop>
std::optional<std::size_t> IncomingCarry(platform::File& source, std::uint64_t size,
                                         std::uint64_t start, const ListingState& state,
                                         CarryHandOver* before, Stop stop) {
    if (start == 0) {
        return 0;
    }
    if (auto found = ReadCarriedInto(source, size, start, kLookBackLimit, state.characterSet,
                                     state.leadBytes)) {
        return found;
    }
    std::size_t carried = 0;
    if (before == nullptr || !before->Take(carried, stop)) {
        return std::nullopt;
    }
    return carried;
}

// Ends a range that stops before `end` (not the file's last): the bytes after it complete what its
// last row holds back. Only the bytes before `size` are read: where that is the end of a listed
// range inside the file, the bytes past it end no character of the listing.
void EndRangeBefore(platform::File& source, std::uint64_t size, std::uint64_t end,
                    RowFormatter& formatter) {
    std::uint8_t after[kMaxCarriedBytes] = {};
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof after, size - std::min(size, end)));
    const std::size_t got = want > 0 ? source.ReadAt(after, want, end) : 0;
    formatter.EndBefore({after, got}, size - std::min(size, end) <= kMaxCarriedBytes);
}

// One range of a viewer's run split into ranges: its rows, the index of where they start, and
// the transfer file they go to.
struct ListedRange {
    ReadSpan span;
    RowList ownRows;
    RowList* rows = &ownRows;  // the run's ListingRows for the first range
    RowIndexBuilder index;
    platform::TemporaryFile transfer;
    std::optional<FileRowSink> sink;
    CarryHandOver carriedOut;  // to the next range
};

// The viewer's run of a file of kRangedRunFrom bytes or more: its ranges formatted at once by
// workers into transfer files of their own, while this thread shows the progress, lets events
// through and looks for a cancel. Returns false when cancelled; the transfer files and the index
// are then left to be deleted.
bool ListInRanges(const std::string& path, platform::File& source, std::uint64_t size,
                  ListingState& state, ListingSurface& surface,
                  std::vector<std::unique_ptr<ListedRange>>& ranges) {
    const std::vector<std::uint64_t> starts = RangeStarts(size, RangeCount(size), kRangeAlignment);
    for (std::size_t r = 0; r < starts.size(); ++r) {
        auto range = std::make_unique<ListedRange>();
        const bool last = r + 1 == starts.size();
        range->span = {starts[r], last ? size : starts[r + 1], last};
        if (r == 0) {
            range->rows = &state.rows;
        }
        range->index.Reserve(
            static_cast<std::size_t>((range->span.end - range->span.start) / kRowBytes) + 1);
        range->transfer = state.tempNames.CreateTempFile("TMP");
        range->sink.emplace(range->transfer.Handle());
        ranges.push_back(std::move(range));
    }
    std::atomic<std::uint64_t> bytesRead{0};
    const auto& cancel = state.CancelRequested;
    RunWorkers workers;
    auto stop = [&cancel, &workers] {
        return cancel.load(std::memory_order_relaxed) || workers.Stopping();
    };
    // On every exit the workers end before what they use.
    const platform::ScopeExit joinWorkers([&workers]() noexcept {
        workers.Stop();
        workers.Join();
    });
    workers.Start(ranges.size(), [&](std::size_t r) {
        ListedRange& range = *ranges[r];
        const platform::ScopeExit abandon([&range]() noexcept { range.carriedOut.Abandon(); });
        const std::optional<std::size_t> carriedIn =
            IncomingCarry(source, size, range.span.start, state,
                          r > 0 ? &ranges[r - 1]->carriedOut : nullptr, stop);
        if (!carriedIn) {
            return;
        }
        range.rows->SpillTo(*range.sink);
        range.rows->KeepIndex(&range.index);
        RowFormatter formatter = MakeFormatter(*range.rows, state);
        formatter.StartAt(static_cast<std::uint32_t>(range.span.start), *carriedIn);
        std::vector<std::uint8_t> buffer(kRangeReadSize);
        std::uint64_t counted = range.span.start;
        if (!ReadRange(
                path, source, range.span, kMaxListedFileSize, buffer, formatter, stop,
                [] { return false; }, [] {},
                [&](std::uint64_t position) {
                    bytesRead.fetch_add(position - counted, std::memory_order_relaxed);
                    counted = position;
                })) {
            return;
        }
        if (range.span.open) {
            formatter.Finish();
        } else {
            EndRangeBefore(source, size, range.span.end, formatter);
        }
        range.carriedOut.Give(formatter.CarriedOut());
        range.rows->SaveTo(*range.sink);
    });
    while (!workers.WaitFor(kWaitSlice)) {
        surface.SetProgressPosition(bytesRead.load(std::memory_order_relaxed));
        surface.ProcessEventsNow();
    }
    workers.Join();
    workers.RethrowFailure();
    if (cancel.load()) {
        return false;
    }
    surface.SetProgressPosition(bytesRead.load());
    return true;
}

// The pieces of a streamed run, formatted by workers a few pieces ahead of the thread that
// writes them in order: each piece's rows in a list of its own, whose memory is used again for
// the piece `ahead` pieces later. Each slot has its own signal, so that a piece done or written
// wakes only the one thread waiting for it.
class StreamPieces {
public:
    // The pieces of `source` from `first` on (where `carriedIn` bytes belong to a character begun
    // before it), listed up to `end` at most: a file of `size` bytes as first reported.
    StreamPieces(const std::string& path, platform::File& source, std::uint64_t first,
                 std::uint64_t end, std::size_t carriedIn, std::size_t pieces,
                 const ListingState& state)
        : path_(path),
          source_(source),
          first_(first),
          end_(end),
          carriedIn_(carriedIn),
          pieces_(pieces),
          state_(state),
          carried_(pieces, -1) {}

    // Formats pieces 0 .. pieces - 1 on `workers` threads, at most `ahead` pieces ahead of the
    // one being written; calls write(rows) for each piece's rows (a RowList) in order, and
    // progress(end) after each. Returns false when cancelled.
    template <class Write, class Progress>
    bool Run(std::size_t workers, std::size_t ahead, Write write, Progress progress);

    // The bytes that the last piece carries into the rest of the file.
    [[nodiscard]] std::size_t LastCarry() const noexcept {
        return static_cast<std::size_t>(carried_.back());
    }

private:
    struct Slot {
        RowList rows;
        std::mutex lock;
        std::condition_variable changed;
        std::size_t piece = 0;  // the piece the slot is for next
        bool ready = false;
    };

    // Formats `piece` into `slot`; false when the run stopped first.
    bool Format(std::size_t piece, Slot& slot);
    // Waits, a few milliseconds at a time, until `done()`; false once the run stops.
    template <class Done>
    bool Await(std::mutex& lock, std::condition_variable& changed, Done done) {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            if (Stopping()) {
                return false;
            }
            if (done()) {
                return true;
            }
            changed.wait_for(held, std::chrono::milliseconds(5));
        }
    }
    [[nodiscard]] bool Stopping() const noexcept {
        return state_.CancelRequested.load(std::memory_order_relaxed) || workers_.Stopping();
    }

    const std::string& path_;
    platform::File& source_;
    std::uint64_t first_;
    std::uint64_t end_;
    std::size_t carriedIn_;
    std::size_t pieces_;
    const ListingState& state_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic<std::size_t> next_{0};  // the next piece a worker takes
    // What each piece carries into the next, -1 until known: asked for only where looking back
    // cannot tell.
    std::mutex carriedLock_;
    std::condition_variable carriedKnown_;
    std::vector<int> carried_;
    // Last, so that its going (which stops and joins the workers) comes before the rest's.
    RunWorkers workers_;
};

bool StreamPieces::Format(std::size_t piece, Slot& slot) {
    const std::uint64_t start = first_ + std::uint64_t{piece} * kStreamPieceSize;
    const std::uint64_t end = start + kStreamPieceSize;
    std::size_t carriedIn = carriedIn_;
    if (piece > 0) {
        if (auto found = ReadCarriedInto(source_, end_, start, kLookBackLimit, state_.characterSet,
                                         state_.leadBytes)) {
            carriedIn = *found;
        } else {
            if (!Await(carriedLock_, carriedKnown_, [&] { return carried_[piece - 1] >= 0; })) {
                return false;
            }
            const std::lock_guard<std::mutex> held(carriedLock_);
            carriedIn = static_cast<std::size_t>(carried_[piece - 1]);
        }
    }
    slot.rows.Reuse();
    RowFormatter formatter = MakeFormatter(slot.rows, state_);
    formatter.StartAt(static_cast<std::uint32_t>(start), carriedIn);
    std::array<std::uint8_t, kRangeReadSize> buffer;
    auto stop = [this] { return Stopping(); };
    if (!ReadRange(
            path_, source_, {start, end, false}, std::nullopt, buffer, formatter, stop,
            [] { return false; }, [] {}, [](std::uint64_t) {})) {
        return false;
    }
    EndRangeBefore(source_, end_, end, formatter);
    {
        const std::lock_guard<std::mutex> held(carriedLock_);
        carried_[piece] = static_cast<int>(formatter.CarriedOut());
    }
    carriedKnown_.notify_all();
    return true;
}

template <class Write, class Progress>
bool StreamPieces::Run(std::size_t workers, std::size_t ahead, Write write, Progress progress) {
    for (std::size_t s = 0; s < ahead; ++s) {
        slots_.push_back(std::make_unique<Slot>());
        slots_.back()->piece = s;
    }
    workers_.Start(workers, [this, ahead](std::size_t) {
        for (std::size_t piece; (piece = next_.fetch_add(1)) < pieces_;) {
            Slot& slot = *slots_[piece % ahead];
            if (!Await(slot.lock, slot.changed, [&] { return slot.piece == piece; }) ||
                !Format(piece, slot)) {
                return;
            }
            {
                const std::lock_guard<std::mutex> held(slot.lock);
                slot.ready = true;
            }
            slot.changed.notify_all();
        }
    });
    for (std::size_t piece = 0; piece < pieces_; ++piece) {
        Slot& slot = *slots_[piece % ahead];
        if (!Await(slot.lock, slot.changed, [&] { return slot.piece == piece && slot.ready; })) {
            workers_.Stop();
            workers_.Join();
            workers_.RethrowFailure();
            return false;  // cancelled
        }
        write(slot.rows);
        progress(std::uint64_t{piece + 1} * kStreamPieceSize);
        {
            const std::lock_guard<std::mutex> held(slot.lock);
            slot.ready = false;
            slot.piece = piece + ahead;
        }
        slot.changed.notify_all();
    }
    workers_.Join();
    workers_.RethrowFailure();
    return !state_.CancelRequested.load();
}

// The run of BuildListing and BuildListingOfStream with a sink: the source open, its rows to
// `rows`. A file's range longer than a piece is formatted by workers up to its last piece, which
// this thread takes on as the file grows.
void ListToSink(const std::string& path, platform::File& source, bool sized, std::uint64_t size,
                ListingState& state, ListingProgress& progress, RowSink& rows) {
    progress.SetProgressMax(ProgressMax(state.range, sized, size));
    rows.Begin();
    const platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });
    const std::uint64_t first = state.range.start;
    const std::uint64_t end =
        state.range.length ? std::min(size, first + *state.range.length) : size;
    std::optional<RowsResume> resume;
    if (sized && first < end) {
        // The pieces before the one that holds the range's end go to the workers.
        const auto pieces = static_cast<std::size_t>((end - first - 1) / kStreamPieceSize);
        if (pieces > 0) {
            const std::size_t carriedIn = first > 0 ? CarriedAt(source, size, first, state) : 0;
            // Told once, before the first piece's rows; the rest of the run goes on from them.
            rows.Start({first, carriedIn, size});
            StreamPieces formatted(path, source, first, end, carriedIn, pieces, state);
            const std::size_t workers =
                std::min<std::size_t>(platform::UsableProcessorCount(), pieces);
            if (!formatted.Run(
                    workers, workers + 2, [&rows](RowList& done) { done.HandTo(rows); },
                    [&progress](std::uint64_t done) { progress.SetProgressPosition(done); })) {
                return;  // cancelled
            }
            resume =
                RowsResume{first + std::uint64_t{pieces} * kStreamPieceSize, formatted.LastCarry()};
        }
    }
    if (ReadRows(
            path, source, sized, size, state, progress, rows, [] {}, std::nullopt, resume)) {
        progress.DisableCancel();
        state.rows.SaveTo(rows);
    }
}

}  // namespace

// The path is taken by value: it may be the work copy's own, which the clean-up clears.
void BuildListing(std::string path,  // NOLINT(performance-unnecessary-value-param)
                  ListingState& state, ListingSurface& surface) {
    surface.ShowBusyCursor();
    const RunCleanUp cleanUp(state, surface);
    surface.ClearView();
    surface.SetStatusText("");
    std::uint64_t size = 0;
    platform::File source = OpenListed(path, size, kMaxListedFileSize);
    // Files under /proc report no size: they are read until a read gives nothing.
    const bool sized = size > 0;
    surface.SetProgressMax(ProgressMax(state.range, sized, size));
    const bool whole = state.range.start == 0 && !state.range.length;
    if (whole && size >= kRangedRunFrom) {
        std::vector<std::unique_ptr<ListedRange>> ranges;
        // Emptied before the transfer files and the indexes go, so the rows never name them.
        const platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });
        if (ListInRanges(path, source, size, state, surface, ranges)) {
            surface.SetStatusText("Copying tarvillist to form...");
            surface.DisableCancel();
            std::vector<std::string> files;
            RowIndexBuilder index;
            for (const auto& range : ranges) {
                range->transfer.Handle().Close();
                files.push_back(range->transfer.Path());
                index.Append(range->index.Finish());
            }
            surface.LoadView(files, index.Finish());
        }
    } else {
        // The transfer file, made now and handed to the view at the end, and where each of its
        // rows starts, noted as the rows are made: the view then finds any row without reading
        // the listing first.
        platform::TemporaryFile transfer = state.tempNames.CreateTempFile("TMP");
        FileRowSink transferRows(transfer.Handle());
        RowIndexBuilder index;
        index.Reserve(static_cast<std::size_t>(size / kRowBytes) + 1);
        state.rows.KeepIndex(&index);
        // Emptied before the transfer file and the index go, so the rows never name either.
        const platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });
        if (ReadRows(
                path, source, sized, size, state, surface, transferRows,
                [&surface] { surface.ProcessPendingEvents(); }, kMaxListedFileSize)) {
            surface.SetStatusText(platform::Translate("Copying tarvillist to form..."));
            surface.DisableCancel();
            state.rows.SaveTo(transferRows);
            transfer.Handle().Close();
            surface.LoadView({transfer.Path()}, index.Finish());
        }
    }
    source.Close();
}

void BuildListing(std::string path,  // NOLINT(performance-unnecessary-value-param)
                  ListingState& state, ListingProgress& progress, RowSink& rows) {
    const RunCleanUp cleanUp(state, progress);
    std::uint64_t size = 0;
    platform::File source = OpenListed(path, size, std::nullopt);
    ListToSink(path, source, size > 0, size, state, progress, rows);
    source.Close();
}

void BuildListingOfStream(platform::File& stream, ListingState& state, ListingProgress& progress,
                          RowSink& rows) {
    const RunCleanUp cleanUp(state, progress);
    ListToSink(stream.Path(), stream, false, 0, state, progress, rows);
}

}  // namespace tarvil
