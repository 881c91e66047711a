#include "listing/listing_run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "files/temp_names.h"
#include "listing/row_formatter.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/os_error.h"
#include "platform/scope_exit.h"
#include "text/fill_in.h"

namespace tarvil {

namespace {

constexpr std::size_t kBlockSize = 4096;
// The bytes of a stream before the range are read and dropped in larger pieces: a few
// gigabytes cost a few thousand reads.
constexpr std::size_t kSkipBlockSize = std::size_t{1} << 20;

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

// The block loop: reads `source` (of `size` bytes as first reported, when `sized`; else until a
// read gives nothing) block by block into rows, from the range's start, which go, as they are
// formatted, from a small cache-warm buffer to `rows`; `rowDone` is called after every row. A
// file (or stream) that reaches `limit` is refused. Returns false when the run was cancelled,
// else true, with the rows finished but their last part not yet handed over.
template <class RowHook>
bool ReadRows(const std::string& path, platform::File& source, bool sized, std::uint64_t size,
              ListingState& state, ListingProgress& progress, RowSink& rows, RowHook rowDone,
              SizeLimit limit) {
    state.rows.SpillTo(rows);
    const ListingRange& range = state.range;
    const std::uint64_t first = range.start;
    const auto& cancel = state.CancelRequested;
    auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
    const CharacterSet* set = state.characterSet;
    RowFormatter formatter =
        set != nullptr ? RowFormatter(state.rows, *set) : RowFormatter(state.rows, state.leadBytes);
    // The rows start at the first byte listed, with the state of the characters that the whole
    // listing has there: a trail there (or a later byte of a longer character) is shown as a row
    // that begins with one shows it.
    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t position = 0;
    std::size_t carryIn = 0;
    // Bytes read past the start while finding the state there (a stream's), listed first.
    std::array<std::uint8_t, CharacterSet::kMaxLength - 1> ahead{};
    std::size_t aheadCount = 0;
    if (first > 0 && (!sized || first < size)) {
        if (sized) {
            if (set != nullptr) {
                carryIn = ContinuationAt(source, first, size, *set);
            } else if (!state.leadBytes.Empty()) {
                carryIn = TrailAt(source, first, state.leadBytes) ? 1 : 0;
            }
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
    const std::uint64_t begun = position;
    const std::uint64_t stopAt = range.length ? first + *range.length : UINT64_MAX;
    if (position >= first && position < stopAt) {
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
        progress.SetProgressPosition(position - begun);
        formatter.FormatBlock(std::span<const std::uint8_t>(block.data(), got), stop, rowDone);
    }
    if (stop()) {
        return false;
    }
    formatter.Finish();
    return true;
}

// The run of BuildListing and BuildListingOfStream with a sink: the source open, its rows to
// `rows`.
void ListToSink(const std::string& path, platform::File& source, bool sized, std::uint64_t size,
                ListingState& state, ListingProgress& progress, RowSink& rows) {
    progress.SetProgressMax(ProgressMax(state.range, sized, size));
    rows.Begin();
    const platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });
    if (ReadRows(
            path, source, sized, size, state, progress, rows, [] {}, std::nullopt)) {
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
    {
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
            surface.LoadView(transfer.Path(), index.Finish());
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
