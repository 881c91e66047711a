#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "listing/row_layout.h"

namespace tarvil::platform {
class File;
}

namespace tarvil {

class RowIndexBuilder;

// Where the rows of a run begin, for a sink that shows them beyond the listing's own bytes.
struct RowsStart {
    // The file offset of the first row's first byte (the rows' offset fields hold its low 32
    // bits).
    std::uint64_t offset = 0;
    // How many of the first row's first bytes belong to a character begun before it (shown as
    // blanks): 0 or 1 in a Windows code page, 0 to kMaxCarriedBytes in another set.
    std::size_t carryIn = 0;
    // The size of the file listed, where it is known when the rows begin (not for a stream).
    std::optional<std::uint64_t> size;
};

// Where a row list's rows go as they are made: whole rows, each followed by CR LF, in order.
class RowSink {
public:
    virtual ~RowSink() = default;
    // The file to list is open and none of it has been read yet: a sink that opens where its
    // rows go does it now, so that a file refused before leaves it as it was.
    virtual void Begin() {}
    // Before the first row, once the run knows where the rows begin.
    virtual void Start(const RowsStart& start) { (void)start; }
    // Throws OsError.
    virtual void WriteRows(std::string_view rows) = 0;
    // The rows in the list's own buffer, for a sink that keeps them (to write them on another
    // thread) rather than copy them: `buffer` holds `size` bytes of whole rows, and the sink
    // returns a buffer of at least `capacity` bytes for the list to go on in. The default hands
    // the rows to WriteRows and gives the same buffer back.
    virtual std::unique_ptr<char[]> TakeBuffer(std::unique_ptr<char[]> buffer, std::size_t size,
                                               std::size_t capacity) {
        (void)capacity;
        WriteRows({buffer.get(), size});
        return buffer;
    }
};

// Rows written to a file as they are.
class FileRowSink final : public RowSink {
public:
    explicit FileRowSink(platform::File& file) noexcept : file_(&file) {}
    void WriteRows(std::string_view rows) override;
    [[nodiscard]] const platform::File* File() const noexcept { return file_; }

private:
    platform::File* file_;
};

// The rows of one listing (the program's ListingRows), kept as they will be saved: one growing
// byte buffer in which every row is followed by CR LF (kRowEnd). Rows never contain CR or LF, so
// the terminators are the row boundaries and saving is a plain write. Only the last row can be
// changed.
//
// A list given a spill file by SpillTo writes its earlier rows to that file whenever the buffer
// fills, keeping only the last row back. A listing of half a gigabyte then costs a megabyte of
// memory and no copy: the rows go once from a cache-warm buffer to the file the view loads.
class RowList {
public:
    static constexpr std::size_t kSpillThreshold = std::size_t{1} << 20;

    RowList() = default;
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;

    // From now on, rows before the last go to `file` when the buffer holds `threshold` bytes.
    void SpillTo(platform::File& file, std::size_t threshold = kSpillThreshold);
    // The same to any sink of rows; `sink` must outlive the list's use of it.
    void SpillTo(RowSink& sink, std::size_t threshold = kSpillThreshold);
    // From now on, the span of every row (its length and CR LF) also goes to `index`: where the
    // rows of the saved text start, for the view that loads it. Null stops it.
    void KeepIndex(RowIndexBuilder* index) noexcept { index_ = index; }
    [[nodiscard]] bool KeepsIndex() const noexcept { return index_ != nullptr; }

    void Append(std::string_view row);
    [[nodiscard]] std::string_view LastRow() const noexcept;
    // Replaces the last row; there must be one.
    void ReplaceLastRow(std::string_view row);
    // Empties the list, forgets its spill file and its index and gives its memory back.
    void Clear() noexcept;
    // Empties the list for the rows of another part of a file, keeping its memory (and any
    // spill file and index): a list that takes one piece after another does not grow anew.
    void Reuse() noexcept {
        size_ = 0;
        lastRowStart_ = 0;
        count_ = 0;
    }

    [[nodiscard]] std::size_t Count() const noexcept { return count_; }
    [[nodiscard]] bool Empty() const noexcept { return count_ == 0; }
    // The rows still in the buffer, each followed by CR LF: all of them unless spilled.
    [[nodiscard]] std::string_view Text() const noexcept { return {data_.get(), size_}; }

    // Writes every row to `file`, which must be the spill file if there is one: the transfer
    // file's content. Throws OsError.
    void SaveTo(platform::File& file);
    // The same to a sink, which must be the spill sink if there is one.
    void SaveTo(RowSink& sink);
    // Hands every row in the buffer to `sink` (RowSink::TakeBuffer: a sink may keep the buffer
    // rather than copy it) and empties the list, which goes on in the buffer given back. For a
    // list without a spill sink.
    void HandTo(RowSink& sink);

    // For the row formatter: BeginRows returns room for rows of up to `maxBytes` bytes in all
    // (each row's CR LF included); EndRows then takes the `rows` rows written there, ending at
    // `end`, the last of them starting at `lastRow`. `longRows`, when given, has bit i set where
    // row i of them (before the last) is one longer than a full row, and `longerRows` (when
    // given) where it is two longer: with an index kept, where the rows before the last are all
    // full rows, their starts then need not be looked for.
    [[nodiscard]] char* BeginRows(std::size_t maxBytes) {
        if (capacity_ - size_ < maxBytes) {
            MakeRoom(maxBytes);
        }
        return data_.get() + size_;
    }
    void EndRows(const char* end, std::size_t rows, const char* lastRow,
                 const std::uint64_t* longRows = nullptr,
                 const std::uint64_t* longerRows = nullptr) {
        if (rows > 0) {
            if (index_ != nullptr) {
                IndexRows(data_.get() + size_, rows, lastRow, end, longRows, longerRows);
            }
            lastRowStart_ = static_cast<std::size_t>(lastRow - data_.get());
            size_ = static_cast<std::size_t>(end - data_.get());
            count_ += rows;
        }
    }

private:
    void MakeRoom(std::size_t extra);
    void Reallocate(std::size_t capacity);
    // Writes the rows before the last to the spill file.
    void Spill();
    // Adds the spans of the rows written from `from` to `end` to the index.
    void IndexRows(const char* from, std::size_t rows, const char* lastRow, const char* end,
                   const std::uint64_t* longRows, const std::uint64_t* longerRows);

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t lastRowStart_ = 0;
    std::size_t count_ = 0;
    RowSink* spill_ = nullptr;
    std::optional<FileRowSink> fileSink_;
    std::size_t spillThreshold_ = 0;
    RowIndexBuilder* index_ = nullptr;
};

}  // namespace tarvil
