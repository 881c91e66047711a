#include "listing/listing_run.h"

#include <array>
#include <exception>
#include <span>

#include "files/temp_names.h"
#include "listing/row_formatter.h"
#include "platform/file_io.h"

namespace tarvil {

namespace {

constexpr std::size_t kBlockSize = 4096;

void CheckSize(const std::string& path, std::uint64_t size) {
    if (size >= kMaxListedFileSize) {
        throw ListingError("cannot list " + path + ": it is " + std::to_string(size) +
                           " bytes long, and only files below 2 GiB (" +
                           std::to_string(kMaxListedFileSize) + " bytes) can be listed");
    }
}

}  // namespace

// The path is taken by value: it may be WorkCopyName itself, which the clean-up clears.
void BuildListing(std::string path,  // NOLINT(performance-unnecessary-value-param)
                  ListingState& state, ListingSurface& surface) {
    surface.ShowBusyCursor();
    std::exception_ptr failure;
    platform::File source;
    std::string transferName;
    try {
        surface.ClearView();
        surface.SetStatusText("");
        source = platform::File::OpenExisting(path);
        const std::uint64_t size = source.Size();
        CheckSize(path, size);
        surface.SetProgressMax(static_cast<std::uint32_t>(size));

        // The transfer file is made now and takes the rows as they are formatted, so they are
        // written once, from a small cache-warm buffer; it is handed to the view at the end.
        platform::File transfer;
        transferName = state.tempNames.CreateTempFile("TMP", transfer);
        state.rows.SpillTo(transfer);

        RowFormatter formatter(state.rows, state.leadBytes);
        std::array<std::uint8_t, kBlockSize> block;
        std::uint64_t position = 0;
        std::uint64_t knownSize = size;
        const auto& cancel = state.CancelRequested;
        auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        auto yield = [&surface] { surface.Yield(); };
        for (;;) {
            // The end-of-file test compares with the file's current size; it is asked of the
            // system again only once the size last seen has been reached, so that a file that
            // grows meanwhile is read on and a long read costs no extra call per block.
            if (position >= knownSize) {
                knownSize = source.Size();
                CheckSize(path, knownSize);
            }
            if (position >= knownSize || stop()) {
                break;
            }
            const std::size_t got = source.Read(block.data(), block.size());
            if (got == 0) {
                break;  // the file shrank meanwhile
            }
            position += got;
            surface.SetProgressPosition(formatter.BlockOffset + static_cast<std::uint32_t>(got));
            formatter.FormatBlock(std::span<const std::uint8_t>(block.data(), got), stop, yield);
        }

        if (!stop()) {
            formatter.Finish();
            surface.SetStatusText("Copying tarvillist to form...");
            surface.DisableCancel();
            state.rows.SaveTo(transfer);
            transfer.Close();
            surface.LoadView(transferName);
            state.rows.Clear();
            platform::DeleteFileQuietly(transferName);
            transferName.clear();
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // Clean-up: every step runs, whatever failed before it.
    if (source.IsOpen()) {
        try {
            source.Close();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (!transferName.empty()) {
        platform::DeleteFileQuietly(transferName);
    }
    if (!state.WorkCopyName.empty()) {
        platform::DeleteFileQuietly(state.WorkCopyName);
        state.WorkCopyName.clear();
    }
    state.rows.Clear();
    surface.RestoreCursor();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace tarvil
