#include "listing/listing_run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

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

void CheckSize(const std::string& path, std::uint64_t size) {
    if (size >= kMaxListedFileSize) {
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
platform::File OpenListed(const std::string& path, std::uint64_t& size) {
    platform::File source = platform::File::OpenExisting(path);
    size = source.Size();
    CheckSize(path, size);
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
    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t leadRun = 0;
    while (skipped < offset && !stop()) {
        const auto want = static_cast<std::size_t>(
            offset - skipped < block.size() ? offset - skipped : block.size());
        const std::size_t got = source.Read(block.data(), want);
        if (got == 0) {
            return false;
        }
        for (std::size_t i = 0; i < got; ++i) {
            leadRun = leads.Contains(block[i]) ? leadRun + 1 : 0;
        }
        skipped += got;
    }
    return leadRun % 2 == 1;
}

// The bytes a run lists, as the progress counts them: the range's, as far as the file's size
// (`size`, when `sized`) reaches; 0 where the end is not known.
std::uint32_t ProgressMax(const ListingRange& range, bool sized, std::uint64_t size) {
    const std::uint64_t rest = sized && range.start < size ? size - range.start : 0;
    if (range.length && (!sized || *range.length < rest)) {
        return static_cast<std::uint32_t>(*range.length);
    }
    return static_cast<std::uint32_t>(rest);
}

// The block loop: reads `source` (of `size` bytes as first reported, when `sized`; else until a
// read gives nothing) block by block into rows, from the range's start, which go, as they are
// formatted, from a small cache-warm buffer to `rows`; `rowDone` is called after every row.
// Returns false when the run was cancelled, else true, with the rows finished but their last
// part not yet handed over.
template <class RowHook>
bool ReadRows(const std::string& path, platform::File& source, bool sized, std::uint64_t size,
              ListingState& state, ListingProgress& progress, RowSink& rows, RowHook rowDone) {
    state.rows.SpillTo(rows);
    const ListingRange& range = state.range;
    const std::uint64_t first = range.start;
    const auto& cancel = state.CancelRequested;
    auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
    RowFormatter formatter = state.characterSet != nullptr
                                 ? RowFormatter(state.rows, *state.characterSet)
                                 : RowFormatter(state.rows, state.leadBytes);
    // The rows start at the first byte listed, with the pair state that the whole listing has
    // there: a trail there is shown as a row that begins with one shows it.
    std::uint64_t position = 0;
    bool trail = false;
    if (first > 0 && (!sized || first < size)) {
        if (sized) {
            trail = state.characterSet == nullptr && !state.leadBytes.Empty() &&
                    TrailAt(source, first, state.leadBytes);
            source.Seek(first);
            position = first;
        } else {
            trail = SkipToTrail(source, first, state.leadBytes, stop, position) &&
                    state.characterSet == nullptr;
        }
        CheckSize(path, position);
    }
    formatter.BlockOffset = static_cast<std::uint32_t>(position);
    formatter.SplitState = trail ? PairSplit::kLeadWritten : PairSplit::kNone;
    const std::uint64_t begun = position;
    const std::uint64_t stopAt = range.length ? first + *range.length : UINT64_MAX;

    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t knownSize = size;
    for (;;) {
        // The end-of-file test compares with the file's current size; it is asked of the
        // system again only once the size last seen has been reached, so that a file that
        // grows meanwhile is read on and a long read costs no extra call per block.
        if (sized && position >= knownSize && position < stopAt) {
            knownSize = source.Size();
            CheckSize(path, knownSize);
        }
        if ((sized && position >= knownSize) || position < first || position >= stopAt || stop()) {
            break;
        }
        const auto want = static_cast<std::size_t>(
            stopAt - position < block.size() ? stopAt - position : block.size());
        const std::size_t got = source.Read(block.data(), want);
        if (got == 0) {
            break;  // the end of a stream or a file without a size, or one that shrank
        }
        position += got;
        if (!sized) {
            CheckSize(path, position);
        }
        progress.SetProgressPosition(static_cast<std::uint32_t>(position - begun));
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
    if (ReadRows(path, source, sized, size, state, progress, rows, [] {})) {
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
    platform::File source = OpenListed(path, size);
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
        if (ReadRows(path, source, sized, size, state, surface, transferRows,
                     [&surface] { surface.ProcessPendingEvents(); })) {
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
    platform::File source = OpenListed(path, size);
    ListToSink(path, source, size > 0, size, state, progress, rows);
    source.Close();
}

void BuildListingOfStream(platform::File& stream, ListingState& state, ListingProgress& progress,
                          RowSink& rows) {
    const RunCleanUp cleanUp(state, progress);
    ListToSink(stream.Path(), stream, false, 0, state, progress, rows);
}

}  // namespace tarvil
