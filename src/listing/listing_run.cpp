#include "listing/listing_run.h"

#include <array>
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

}  // namespace

// The path is taken by value: it may be WorkCopyName itself, which the clean-up clears.
void BuildListing(std::string path,  // NOLINT(performance-unnecessary-value-param)
                  ListingState& state, ListingSurface& surface) {
    surface.ShowBusyCursor();
    // The clean-up, on every exit, runs as these owners go, last first: the listed file is
    // closed, the work copy deleted, the rows emptied and the cursor restored. Every step runs
    // whatever failed before it; the error reported is the one that ended the run, or, after an
    // otherwise clean run, the failure to close the file.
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
    platform::File source = platform::File::OpenExisting(path);
    const std::uint64_t size = source.Size();
    CheckSize(path, size);
    surface.SetProgressMax(static_cast<std::uint32_t>(size));
    {
        // The rows go, as they are formatted, from a small cache-warm buffer to the surface's
        // stream, or else to a transfer file made now and handed to the view at the end.
        platform::TemporaryFile transfer;
        // Where each row of the transfer file starts, noted as the rows are made: the view then
        // finds any row without reading the listing first.
        RowIndexBuilder index;
        RowSink* rowSink = surface.RowStream();
        std::optional<FileRowSink> transferSink;
        if (rowSink == nullptr) {
            transfer = state.tempNames.CreateTempFile("TMP");
            rowSink = &transferSink.emplace(transfer.Handle());
            index.Reserve(static_cast<std::size_t>(size / kRowBytes) + 1);
            state.rows.KeepIndex(&index);
        }
        state.rows.SpillTo(*rowSink);
        // Emptied before the row file and the index go, so the rows never name either.
        platform::ScopeExit forgetRowFile([&state]() noexcept { state.rows.Clear(); });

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
        auto yield = [&surface] { surface.ProcessPendingEvents(); };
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
            surface.SetProgressPosition(formatter.BlockOffset + static_cast<std::uint32_t>(got));
            formatter.FormatBlock(std::span<const std::uint8_t>(block.data(), got), stop, yield);
        }

        if (!stop()) {
            formatter.Finish();
            surface.SetStatusText("Copying tarvillist to form...");
            surface.DisableCancel();
            state.rows.SaveTo(*rowSink);
            if (transfer.Owns()) {
                transfer.Handle().Close();
                surface.LoadView(transfer.Path(), index.Finish());
            }
        }
    }
    source.Close();
}

}  // namespace tarvil
