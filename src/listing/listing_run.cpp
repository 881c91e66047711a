#include "listing/listing_run.h"

#include <array>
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

// Opens the file to list and gives its size as the progress maximum.
platform::File OpenListed(const std::string& path, ListingProgress& progress, std::uint64_t& size) {
    platform::File source = platform::File::OpenExisting(path);
    size = source.Size();
    CheckSize(path, size);
    progress.SetProgressMax(static_cast<std::uint32_t>(size));
    return source;
}

// The block loop: reads `source` (of `size` bytes as first reported) block by block into rows,
// which go, as they are formatted, from a small cache-warm buffer to `rowSink`; `rowDone` is
// called after every row. Returns false when the run was cancelled, else true, with the rows
// finished but their last part not yet written.
template <class RowHook>
bool ReadRows(const std::string& path, platform::File& source, std::uint64_t size,
              ListingState& state, ListingProgress& progress, RowSink& rowSink, RowHook rowDone) {
    state.rows.SpillTo(rowSink);
    RowFormatter formatter = state.characterSet != nullptr
                                 ? RowFormatter(state.rows, *state.characterSet)
                                 : RowFormatter(state.rows, state.leadBytes);
    std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t position = 0;
    std::uint64_t knownSize = size;
    // Files under /proc report no size: they are read until a read gives nothing.
    const bool sizeReported = size > 0;
    const auto& cancel = state.CancelRequested;
    auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
    for (;;) {
        // The end-of-file test compares with the file's current size; it is asked of the
        // system again only once the size last seen has been reached, so that a file that
        // grows meanwhile is read on and a long read costs no extra call per block.
        if (sizeReported && position >= knownSize) {
            knownSize = source.Size();
            CheckSize(path, knownSize);
        }
        if ((sizeReported && position >= knownSize) || stop()) {
            break;
        }
        const std::size_t got = source.Read(block.data(), block.size());
        if (got == 0) {
            break;  // the end of a file without a size, or one that shrank meanwhile
        }
        position += got;
        if (!sizeReported) {
            CheckSize(path, position);
        }
        progress.SetProgressPosition(formatter.BlockOffset + static_cast<std::uint32_t>(got));
        formatter.FormatBlock(std::span<const std::uint8_t>(block.data(), got), stop, rowDone);
    }
    if (stop()) {
        return false;
    }
    formatter.Finish();
    return true;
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
    platform::File source = OpenListed(path, surface, size);
    {
        // The transfer file, made now and handed to the view at the end, and where each of its
        // rows starts, noted as the rows are made: the view then finds any row without reading
        // the listing first.
        platform::TemporaryFile transfer = state.tempNames.CreateTempFile("TMP");
        RowIndexBuilder index;
        index.Reserve(static_cast<std::size_t>(size / kRowBytes) + 1);
        state.rows.KeepIndex(&index);
        // Emptied before the transfer file and the index go, so the rows never name either.
        const platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });
        FileRowSink transferSink(transfer.Handle());
        if (ReadRows(path, source, size, state, surface, transferSink,
                     [&surface] { surface.ProcessPendingEvents(); })) {
            surface.SetStatusText("Copying tarvillist to form...");
            surface.DisableCancel();
            state.rows.SaveTo(transferSink);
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
    platform::File source = OpenListed(path, progress, size);
    {
        const platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });
        if (ReadRows(path, source, size, state, progress, rows, [] {})) {
            progress.DisableCancel();
            state.rows.SaveTo(rows);
        }
    }
    source.Close();
}

}  // namespace tarvil
