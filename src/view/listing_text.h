#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/row_index.h"
#include "listing/row_layout.h"

namespace tarvil {

// A place in a listing view's text: a row and a cell, one cell per byte of the row's text. A
// caret or selection end stands before the cell it names; cell == row length is the end of the
// row.
struct TextPosition {
    std::size_t row = 0;
    std::size_t cell = 0;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend bool operator<(const TextPosition& a, const TextPosition& b) {
        return a.row != b.row ? a.row < b.row : a.cell < b.cell;
    }
};

// What a RowSource hands each row to: a reference to the caller's callable, so that the rows are
// read in one pass, each handed on while it is in the cache.
class RowVisitor {
public:
    template <class Visit>
    explicit RowVisitor(Visit& visit) noexcept
        : visit_(const_cast<void*>(static_cast<const void*>(std::addressof(visit)))),
          call_([](void* v, std::string_view row) { (*static_cast<Visit*>(v))(row); }) {}

    void operator()(std::string_view row) const { call_(visit_, row); }

private:
    void* visit_;
    void (*call_)(void*, std::string_view);
};

// Where the rows of a listing view's text come from. The text of a listing run, mapped or held
// in memory (ListingText::LoadFromFile, SetText), is one source; rows made from a file's bytes
// only when they are asked for would be another. Nothing above ListingText knows which.
class RowSource {
public:
    virtual ~RowSource() = default;

    [[nodiscard]] virtual std::size_t RowCount() const noexcept = 0;
    // Calls visit(row) for rows first .. first + count - 1 (as far as they exist), in order,
    // without their line ends. A row stays valid until the next call on the source, so the visit
    // must not call it.
    virtual void VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const = 0;
    // The size of the rows' text in bytes, line ends included.
    [[nodiscard]] virtual std::size_t ByteSize() const noexcept = 0;
    // Where row `row` starts in that text, known without reading a row (so a visit may ask);
    // RowCount() and beyond give ByteSize().
    [[nodiscard]] virtual std::size_t RowStart(std::size_t row) const noexcept = 0;
    // The memory that finding the rows takes, in bytes.
    [[nodiscard]] virtual std::size_t IndexBytes() const noexcept = 0;
    // The digits the rows' offsets are shown in: kOffsetDigits, or more for a file whose last
    // offset needs more. The rows' own offset fields always hold the low kOffsetDigits, the
    // offsets' low 32 bits; the digits above them are HighOffsetDigits of the row's offset,
    // shown between the field's blank and its digits (WidenRow).
    [[nodiscard]] virtual std::size_t OffsetDigits() const noexcept { return kOffsetDigits; }

    // What ReadBytes read: how many bytes, and how many at the offset belong to a character
    // begun before it (RowStartIndex::CarriedAt).
    struct FileBytes {
        std::size_t read = 0;
        std::size_t carried = 0;
    };
    // For a source whose rows are a file's from its start (row i at offset 16 i): reads up to
    // out.size() of the file's bytes at `offset`, a multiple of 16, the bytes the rows show,
    // without the rows. nullopt for a source whose text is all there is. Throws OsError.
    [[nodiscard]] virtual std::optional<FileBytes> ReadBytes(std::uint64_t offset,
                                                             std::span<std::uint8_t> out) const {
        (void)offset;
        (void)out;
        return std::nullopt;
    }
};

// The digits of `offset` above its low 32 bits, `digits` - kOffsetDigits of them.
[[nodiscard]] std::string HighOffsetDigits(std::uint64_t offset, std::size_t digits);
// A listing row at `offset` with its offset field widened to `digits` digits, as tarvil-dump
// lists a file that large.
[[nodiscard]] std::string WidenRow(std::string_view row, std::uint64_t offset, std::size_t digits);

// The text a listing view shows, rows ended by CR LF (or LF), from a shared RowSource: by default
// the text kept as loaded, a mapped file or an owned string, with a RowIndex of where its rows
// start. A row is found without reading the rows before it, and only the rows asked for are read.
// Copies are cheap and share the rows, so a clipboard offer can outlive the view's next load. The
// rest of the view reaches the rows only through RowCount, RowStart, Row and ForEachRow.
class ListingText {
public:
    ListingText() = default;
    // The rows of `source`.
    explicit ListingText(std::shared_ptr<const RowSource> source) : source_(std::move(source)) {}

    // Maps the file at `path`; its name may be deleted afterwards. `rows`, where the rows start
    // as the run that wrote the file noted them, is taken when it covers the file's size, and
    // every row read through it is checked to end in CR LF where it says (with no line end
    // before): should one not, or should `rows` not fit the file, the rows are found by reading
    // the file once, a few megabytes at a time, whose pages go again behind the reading. Throws
    // OsError, or std::runtime_error when there is not memory enough.
    void LoadFromFile(const std::string& path, RowIndex rows = {});
    // The same for a listing written as several files, the rows of each following those of the
    // one before: they are shown as one text, which `rows` indexes as a whole.
    void LoadFromFiles(const std::vector<std::string>& paths, RowIndex rows = {});
    void SetText(std::string text);
    void Clear() noexcept;

    [[nodiscard]] std::size_t RowCount() const noexcept {
        return source_ ? source_->RowCount() : 0;
    }
    [[nodiscard]] std::size_t ByteSize() const noexcept {
        return source_ ? source_->ByteSize() : 0;
    }
    // Where row `index` starts in the text, line ends counted, found without reading a row
    // (RowStart of the source); RowCount() and beyond give ByteSize().
    [[nodiscard]] std::size_t RowStart(std::size_t index) const noexcept {
        return source_ ? source_->RowStart(index) : 0;
    }
    // Row `index` without its line end; valid until the next call on the text.
    [[nodiscard]] std::string_view Row(std::size_t index) const;
    // Calls visit(row) for rows first .. first + count - 1 (as far as they exist), in order. A
    // row is valid during its visit, which must not read the text itself.
    template <class Visit>
    void ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const;

    // The memory that finding the rows takes, in bytes.
    [[nodiscard]] std::size_t IndexBytes() const noexcept {
        return source_ ? source_->IndexBytes() : 0;
    }
    // The bytes of the rows from `offset` on, where the source has them (RowSource::ReadBytes).
    [[nodiscard]] std::optional<RowSource::FileBytes> ReadBytes(std::uint64_t offset,
                                                                std::span<std::uint8_t> out) const {
        return source_ ? source_->ReadBytes(offset, out) : std::nullopt;
    }
    // The digits the offsets are shown in (RowSource::OffsetDigits); the rows of such a text
    // are the file's rows from its start, row i at offset 16 i.
    [[nodiscard]] std::size_t OffsetDigits() const noexcept {
        return source_ ? source_->OffsetDigits() : kOffsetDigits;
    }

private:
    std::shared_ptr<const RowSource> source_;
};

template <class Visit>
void ListingText::ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const {
    if (source_) {
        source_->VisitRows(first, count, RowVisitor(visit));
    }
}

}  // namespace tarvil
