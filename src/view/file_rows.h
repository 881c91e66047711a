#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_list.h"
#include "listing/row_start_index.h"
#include "platform/file_io.h"
#include "view/listing_text.h"

namespace tarvil {

// The rows of a file made from its bytes when they are asked for, with no listing run and no
// transfer file: each visit reads the bytes of the rows asked for (and of one row after them)
// and formats them with the run's formatter, starting with the bytes that the row before
// carries (RowStartIndex), so every row is the one a run over the whole file makes. The offset
// fields hold the offsets' low 32 bits, as the run's rows do. The file is read with pread, never
// mapped, so a file cut short while shown gives fewer rows, not a fault; the rows counted are
// the ones of the size the file had when it was opened. Memory stays a few kilobytes beyond the
// index's checkpoints, whatever the file's size, and the background scan that notes them stops
// when the source goes.
class FileRows final : public RowSource {
public:
    // Opens the file at `path` (a regular file, as the run opens one) for rows in `set`, or,
    // with `set` null, in the Windows code page of `leadBytes` (which the source copies).
    // `stride` is the index's (RowStartIndex). Throws OsError or platform::NotRegularFile.
    static std::shared_ptr<FileRows> Open(const std::string& path, const CharacterSet* set,
                                          const LeadByteSet& leadBytes,
                                          std::uint64_t stride = RowStartIndex::kDefaultStride);
    FileRows(const FileRows&) = delete;
    FileRows& operator=(const FileRows&) = delete;
    ~FileRows() override;

    [[nodiscard]] std::size_t RowCount() const noexcept override { return rowCount_; }
    // Throws OsError when the file cannot be read.
    void VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const override;
    // The size the rows would have as a listing's text, counting every full row as one without
    // a carried byte: the text itself is never made.
    [[nodiscard]] std::size_t ByteSize() const noexcept override;
    [[nodiscard]] std::size_t IndexBytes() const noexcept override { return index_->MemoryBytes(); }

    [[nodiscard]] std::optional<FileBytes> ReadBytes(std::uint64_t offset,
                                                     std::span<std::uint8_t> out) const override;
    // As many as the file's last offset needs, kOffsetDigits at least.
    [[nodiscard]] std::size_t OffsetDigits() const noexcept override;

    [[nodiscard]] std::uint64_t FileSize() const noexcept { return size_; }
    // Waits for the background scan to have noted every checkpoint (for tests and benchmarks).
    void WaitForIndex();

private:
    FileRows(platform::File file, const CharacterSet* set, const LeadByteSet& leadBytes,
             std::uint64_t stride);

    mutable platform::File file_;
    std::uint64_t size_;
    std::size_t rowCount_;
    const CharacterSet* set_;
    LeadByteSet leadBytes_;
    std::unique_ptr<RowStartIndex> index_;
    // The rows of the last visit, kept until the next (ListingText::Row hands out a view).
    mutable RowList rows_;
    mutable std::mutex visiting_;
    std::jthread indexing_;
};

}  // namespace tarvil
