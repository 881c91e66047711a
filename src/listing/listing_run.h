#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_index.h"
#include "listing/row_list.h"
#include "platform/os_error.h"

namespace tarvil {

namespace platform {
class File;
class TemporaryFile;
}  // namespace platform
class TempNames;

// How far a run has come, shown while it works: the progress dialog's bar and its Cancel
// button in the viewer, a bar on the terminal in tarvil-dump.
class ListingProgress {
public:
    virtual ~ListingProgress() = default;

    // Once the file is open: the bytes to list, which the positions count up to; 0 where that
    // is not known (a stream).
    virtual void SetProgressMax(std::uint64_t max) = 0;
    // After each block: the bytes listed so far.
    virtual void SetProgressPosition(std::uint64_t position) = 0;
    // Every row is made and the hand-off begins: the run can no longer be cancelled.
    virtual void DisableCancel() = 0;
    // The run is over, however it ended (completed, cancelled or failed): the last call.
    virtual void EndProgress() noexcept = 0;
};

// The viewer's surroundings of a run: its progress display with the busy cursor, the status
// line and the message loop, and the listing view that receives the finished listing.
class ListingSurface : public ListingProgress {
public:
    // Before anything else; EndProgress() restores the cursor.
    virtual void ShowBusyCursor() = 0;
    // Empties the view (and shows it empty at once).
    virtual void ClearView() = 0;
    virtual void SetStatusText(std::string_view text) = 0;
    // Called after every row of a run made on this thread, the yield to the message loop: lets
    // pending events (a Cancel click) through. Must be cheap.
    virtual void ProcessPendingEvents() = 0;
    // Lets pending events through now: called every few milliseconds while the workers of a run
    // split into ranges make the rows, this thread waiting for them.
    virtual void ProcessEventsNow() = 0;
    // Replaces the view's content with the listing in `transferFiles` (rows ended by CR LF), the
    // rows of each following those of the one before; `rows` says where each row starts in
    // them, taken as one text, as the run wrote them. The files are deleted once this returns.
    virtual void LoadView(const std::vector<std::string>& transferFiles, RowIndex rows) = 0;
};

// The bytes a run lists: from `start` on, `length` of them or up to the end. Offsets stay the
// file's, and the rows start at `start` with the pair state that the whole listing has there
// (a trail byte there is shown as a row that begins with one), so that with `start` a multiple
// of 16 the rows are the whole listing's rows. The last byte listed ends the listing as a
// file's last byte does: a lead byte whose trail lies past it is written alone. A start at or
// past the end lists nothing.
struct ListingRange {
    std::uint64_t start = 0;
    std::optional<std::uint64_t> length;
};

// The program state a run works on.
struct ListingState {
    RowList& rows;
    TempNames& tempNames;
    // The work copy of the file listed, if there is one: deleted when the run ends.
    platform::TemporaryFile& WorkCopy;
    const std::atomic<bool>& CancelRequested;
    const LeadByteSet& leadBytes;
    // The set the rows are written in when it is no Windows code page (whose lead bytes are
    // `leadBytes`); null for a code page.
    const CharacterSet* characterSet = nullptr;
    // The bytes listed; the whole file by default.
    ListingRange range = {};
};

// A file the viewer's run refuses (one of 2 GiB or more); Path() is the file's path.
class ListingError : public platform::PathError {
public:
    using PathError::PathError;
};

// The viewer lists files below this size: its view and index keep offsets in 31 bits. The runs
// whose rows go to a sink list files and streams of any size.
inline constexpr std::uint64_t kMaxListedFileSize = std::uint64_t{1} << 31;

// Lists the file at `path` for the viewer: reads it into rows, reports progress, stops on
// CancelRequested, and after a completed run hands the rows to the view through transfer files
// (created when reading starts; the rows are written to them as they are made) together with
// where each row starts. A file below kRangedRunFrom is read on this thread in 4096-byte blocks,
// yielding after every row (ProcessPendingEvents), into one transfer file. A larger one is split
// into ranges, one for each processor the process may use, formatted at once by worker threads,
// each into a transfer file of its own, while this thread shows the progress and lets events
// through (ProcessEventsNow); a cancel stops every worker before its next block. The rows are
// those of a run from the file's start either way. A file whose size the system reports as 0
// (under /proc) is read until a read gives nothing; one that grows while it is read is read on
// by its last range. On every exit the file is closed, the work copy deleted, the rows emptied,
// every transfer file deleted and the cursor restored. Throws OsError, platform::NotRegularFile
// or ListingError.
void BuildListing(std::string path, ListingState& state, ListingSurface& surface);

// The same run with the rows handed to `rows` in order as they are made, about a megabyte at a
// time (tarvil-dump's standard output or its -o file, as they are or as shown): no transfer
// file, no view, and no limit to the file's size. `rows` is told when the file is open, before
// any of it is read (RowSink::Begin), then where the rows start (RowSink::Start), and takes the
// rest of the rows at the end of a completed run. The range of `state` is listed: in a set that
// is no Windows code page, the bytes at its start that belong to a character begun before it are
// found by looking back to a place where a character starts (CharacterSet::ScanStart) and
// reading the characters on from there. Where the range is longer than kStreamPieceSize, it is
// formatted in pieces of that size by worker threads, a few pieces ahead of the writing, so that
// memory stays bounded, and its last piece on this thread.
void BuildListing(std::string path, ListingState& state, ListingProgress& progress, RowSink& rows);

// Lists what `stream` (standard input, a pipe) gives until a read gives nothing, of any length,
// as BuildListing lists a file without a size, with no work copy and no progress maximum; the
// bytes before the range's start are read and dropped, the state of the characters kept on the
// way. The stream is the caller's, left open; messages name it by its Path(). Throws OsError.
void BuildListingOfStream(platform::File& stream, ListingState& state, ListingProgress& progress,
                          RowSink& rows);

// Files of this size and more are listed for the viewer in ranges, on every processor.
inline constexpr std::uint64_t kRangedRunFrom = std::uint64_t{2} << 20;
// The pieces a streamed run formats on its workers.
inline constexpr std::size_t kStreamPieceSize = std::size_t{256} << 10;

}  // namespace tarvil
