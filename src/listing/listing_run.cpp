#include "listing/listing_run.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "files/temp_names.h"
#include "listing/row_formatter.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/scope_exit.h"

namespace tarvil {

namespace {

constexpr std::size_t kBlockSize = 4096;

void CheckSize(const std::string& path, std::uint64_t size) {
    if (size >= kMaxListedFileSize) {
        throw ListingError(path, "cannot list " + platform::QuotedPath(path) + ": it is " +
                                     std::to_string(size) +
                                     " bytes long, and only files below 2 GiB (" +
                                     std::to_string(kMaxListedFileSize) + " bytes) can be listed");
    }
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

// The run proper, on an open source: `sized` when its size is known (a regular file that reports
// one), else it is read until a read gives nothing.
void ListSource(platform::File& source, const std::string& path, bool sized, std::uint64_t size,
                ListingState& state, ListingSurface& surface) {
    const ListingRange& range = state.range;
    // The bytes listed: [first, end) of the file, end open for a stream or a file without a size.
    const std::uint64_t first = range.start;
    const std::optional<std::uint64_t> length =
        sized ? std::optional<std::uint64_t>(first < size ? size - first : 0) : std::nullopt;
    const std::uint64_t listed =
        range.length && (!length || *range.length < *length) ? *range.length : length.value_or(0);
    surface.SetProgressMax(static_cast<std::uint32_t>(sized || range.length ? listed : 0));
    {
        // The rows go, as they are formatted, from a small cache-warm buffer to the surface's
        // sink, or else to a transfer file made now and handed to the view at the end.
        platform::TemporaryFile transfer;
        FileRowSink transferSink;
        // Where each row of the transfer file starts, noted as the rows are made: the view then
        // finds any row without reading the listing first.
        RowIndexBuilder index;
        RowSink* sink = surface.RowStream();
        if (sink == nullptr) {
            transfer = state.tempNames.CreateTempFile("TMP");
            transferSink = FileRowSink(transfer.Handle());
            sink = &transferSink;
            index.Reserve(static_cast<std::size_t>(listed / kRowBytes) + 1);
            state.rows.KeepIndex(&index);
        }
        state.rows.SpillTo(*sink);
        // Emptied before the sink and the index go, so the rows never name either.
        platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });

        const auto& cancel = state.CancelRequested;
        auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        auto yield = [&surface] { surface.ProcessPendingEvents(); };
        RowFormatter formatter(state.rows, state.leadBytes);
        // The rows start at the first byte listed, with the pair state that the whole listing
        // has there: a trail there is shown as a row that begins with one shows it.
        std::uint64_t position = 0;
        bool trail = false;
        if (first > 0 && (!sized || first < size)) {
            if (sized) {
                trail = !state.leadBytes.Empty() && TrailAt(source, first, state.leadBytes);
                source.Seek(first);
                position = first;
            } else {
                trail = SkipToTrail(source, first, state.leadBytes, stop, position);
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
            if ((sized && position >= knownSize) || position < first || position >= stopAt ||
                stop()) {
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
            surface.SetProgressPosition(static_cast<std::uint32_t>(position - begun));
            formatter.FormatBlock(std::span<const std::uint8_t>(block.data(), got), stop, yield);
        }

        if (!stop()) {
            formatter.Finish();
            surface.SetStatusText("Copying tarvillist to form...");
            surface.DisableCancel();
            state.rows.SaveTo(*sink);
            if (transfer.Owns()) {
                transfer.Handle().Close();
                surface.LoadView(transfer.Path(), index.Finish());
            }
        }
    }
}

// What every run does first and on every exit: the busy cursor, and the clean-up as these
// owners go, last first: the work copy deleted, the rows emptied and the cursor restored. Every
// step runs whatever failed before it.
template <class Body>
void WithCleanUp(ListingState& state, ListingSurface& surface, Body&& body) {
    surface.ShowBusyCursor();
    platform::ScopeExit restoreCursor([&surface]() noexcept { surface.RestoreCursor(); });
    platform::ScopeExit emptyRows([&state]() noexcept { state.rows.Clear(); });
    platform::ScopeExit deleteWorkCopy([&state]() noexcept {
        if (!state.WorkCopyName.empty()) {
            platform::DeleteFileQuietly(state.WorkCopyName);
            state.WorkCopyName.clear();
        }
    });
    surface.ClearView();
    surface.SetStatusText("");
    body();
}

}  // namespace

// The path is taken by value: it may be WorkCopyName itself, which the clean-up clears.
void BuildListing(std::string path,  // NOLINT(performance-unnecessary-value-param)
                  ListingState& state, ListingSurface& surface) {
    WithCleanUp(state, surface, [&] {
        // Closed by its owner on every exit; after an otherwise clean run a failed close is the
        // error reported.
        platform::File source = platform::File::OpenExisting(path);
        const std::uint64_t size = source.Size();
        CheckSize(path, size);
        // Files under /proc report no size: they are read until a read gives nothing.
        ListSource(source, path, size > 0, size, state, surface);
        source.Close();
    });
}

void BuildListingOfStream(platform::File& stream, ListingState& state, ListingSurface& surface) {
    WithCleanUp(state, surface,
                [&] { ListSource(stream, stream.Path(), false, 0, state, surface); });
}

}  // namespace tarvil
