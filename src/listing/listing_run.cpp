#include "listing/listing_run.h"

#include <array>
#include <exception>
#include <span>

#include "files/temp_names.h"
#include "listing/row_formatter.h"
#include "platform/file_io.h"
#include "platform/memory.h"

namespace tarvil {

namespace {

constexpr std::size_t kBlockSize = 4096;

std::string Mebibytes(std::uint64_t bytes) {
    return std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MiB";
}

void CheckSize(const std::string& path, std::uint64_t size) {
    if (size >= kMaxListedFileSize) {
        throw ListingError("cannot list " + path + ": it is " + std::to_string(size) +
                           " bytes long, and only files below 2 GiB (" +
                           std::to_string(kMaxListedFileSize) + " bytes) can be listed");
    }
}

// Room for the whole listing is taken up front: the rows then never move, and a listing that
// cannot fit is refused before any block is read.
void ReserveRows(ListingRows& rows, const std::string& path, std::uint64_t size) {
    const std::uint64_t needed = ListingTextBound(size);
    const std::uint64_t available = platform::AvailableMemoryBytes();
    auto refuse = [&] {
        throw ListingError("cannot list " + path + ": its listing needs " + Mebibytes(needed) +
                           " of memory, and only " + Mebibytes(available) + " are free");
    };
    if (available != 0 && needed > available) {
        refuse();
    }
    try {
        rows.Reserve(static_cast<std::size_t>(needed));
    } catch (const std::bad_alloc&) {
        refuse();
    }
}

}  // namespace

std::uint64_t ListingTextBound(std::uint64_t fileSize) noexcept {
    // A full row is at most 78 characters, a tail row 76; each ends in CR LF.
    return (fileSize / RowFormatter::kBytesPerRow + 1) * (RowFormatter::kMaxRowLength + 2);
}

void BuildListing(std::string path, ListingState& state, ListingSurface& surface) {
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
        ReserveRows(state.rows, path, size);

        RowFormatter formatter(state.rows, state.leadBytes);
        std::array<std::uint8_t, kBlockSize> block;
        std::uint64_t position = 0;
        const auto& cancel = state.CancelRequested;
        auto stop = [&cancel] { return cancel.load(std::memory_order_relaxed); };
        auto yield = [&surface] { surface.Yield(); };
        for (;;) {
            const std::uint64_t currentSize = source.Size();
            if (position >= currentSize || stop()) {
                break;
            }
            CheckSize(path, currentSize);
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
            platform::File transfer;
            transferName = state.tempNames.CreateTempFile("TMP", transfer);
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
