#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_index.h"
#include "listing/row_list.h"

namespace tarvil {

namespace platform {
class File;
}
class TempNames;

// What a listing run drives while it works: the view that receives the finished listing, the
// progress display with its Cancel control, and the busy cursor. The desktop viewer and
// tarvil-dump each provide one.
class ListingSurface {
public:
    virtual ~ListingSurface() = default;

    virtual void ShowBusyCursor() = 0;
    virtual void RestoreCursor() noexcept = 0;
    // Empties the view (and shows it empty at once).
    virtual void ClearView() = 0;
    virtual void SetStatusText(std::string_view text) = 0;
    virtual void SetProgressMax(std::uint32_t max) = 0;
    virtual void SetProgressPosition(std::uint32_t position) = 0;
    virtual void DisableCancel() = 0;
    // Called after every row, the yield to the message loop: lets pending events (a Cancel
    // click) through. Must be cheap.
    virtual void ProcessPendingEvents() = 0;
    // Replaces the view's content with the listing in `transferFile` (rows ended by CR LF);
    // `rows` says where each of its rows starts, as the run wrote them. The file is deleted once
    // this returns.
    virtual void LoadView(const std::string& transferFile, RowIndex rows) = 0;
    // A surface that shows the rows as a stream (a command line's output) returns the sink they
    // are written to as they are made, in writes of about a megabyte; the run then makes no
    // transfer file and calls no LoadView. The default, none, hands the rows to LoadView.
    virtual RowSink* RowStream() { return nullptr; }
};

// The program state a run works on.
struct ListingState {
    RowList& rows;
    TempNames& tempNames;
    std::string& WorkCopyName;
    const std::atomic<bool>& CancelRequested;
    const LeadByteSet& leadBytes;
    // The set the rows are written in when it is no Windows code page (whose lead bytes are
    // `leadBytes`); null for a code page.
    const CharacterSet* characterSet = nullptr;
};

// A file the run refuses; Path() is the file's path.
class ListingError : public std::runtime_error {
public:
    ListingError(std::string path, const std::string& message)
        : std::runtime_error(message), path_(std::move(path)) {}
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// Files of this size or more are refused: offsets and progress are 32-bit quantities.
inline constexpr std::uint64_t kMaxListedFileSize = std::uint64_t{1} << 31;

// Lists the file at `path`: reads it in 4096-byte blocks into rows, reports progress, stops on
// CancelRequested, and after a completed run hands the rows to the view through a transfer file
// (created when reading starts; the rows are written to it as they are made) together with
// where each row starts, or writes them to the surface's row stream. A file whose size the system
// reports as 0 (under /proc) is read until a read gives nothing. On every exit the file is closed,
// the work copy deleted and WorkCopyName cleared, the rows emptied, any transfer file deleted and
// the cursor restored. Throws OsError, platform::NotRegularFile or ListingError.
void BuildListing(std::string path, ListingState& state, ListingSurface& surface);

}  // namespace tarvil
