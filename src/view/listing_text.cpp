#include "view/listing_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/messages.h"
#include "text/fill_in.h"
#include "text/hex_digits.h"

namespace tarvil {

namespace {

std::runtime_error TooLarge(std::size_t size) {
    return std::runtime_error(
        FillIn(platform::Translate("the listing (%1 MiB) is too large for the memory available to "
                                   "show it"),
               {std::to_string(size >> 20)}));
}

// The rows of a text kept as loaded, found through a RowIndex: the source of every listing the
// run hands over. The text may come in pieces, one after another (the files of a listing written
// in ranges, each ending at a row's end), which the index covers as one text.
class TextRows : public RowSource {
public:
    [[nodiscard]] std::size_t RowCount() const noexcept final { return index_.RowCount(); }
    void VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const final;
    [[nodiscard]] std::size_t ByteSize() const noexcept final { return size_; }
    [[nodiscard]] std::size_t RowStart(std::size_t row) const noexcept final {
        return index_.RowStart(row);
    }
    [[nodiscard]] std::size_t IndexBytes() const noexcept final { return index_.MemoryBytes(); }

    // Takes `index` from outside, to be checked against the text as rows are read.
    void TakeIndex(RowIndex index) {
        index_ = std::move(index);
        checkRows_ = true;
    }
    // Finds the rows by reading the text.
    void Scan() const;

protected:
    explicit TextRows(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {
        starts_.reserve(pieces_.size());
        for (const std::string_view piece : pieces_) {
            starts_.push_back(size_);
            size_ += piece.size();
        }
    }
    // Lets the pages of [from, to) of the whole text go where the text is mapped.
    virtual void Release(std::size_t, std::size_t) const noexcept {}
    // The pieces and where each starts in the whole text.
    [[nodiscard]] const std::vector<std::string_view>& Pieces() const noexcept { return pieces_; }
    [[nodiscard]] std::size_t PieceStart(std::size_t piece) const noexcept {
        return starts_[piece];
    }

private:
    // Of a mapped text only the stretches last read stay in memory, however far a walk or a
    // person goes: a stretch is 2 MiB (the most that one page fault maps in), and reading in a
    // ninth lets the one read longest ago go.
    static constexpr unsigned kStretchShift = 21;
    static constexpr std::size_t kResidentStretches = 8;
    static constexpr std::size_t kNoStretch = SIZE_MAX;

    static constexpr std::array<std::size_t, kResidentStretches> MakeNoStretches() noexcept {
        std::array<std::size_t, kResidentStretches> none{};
        none.fill(kNoStretch);
        return none;
    }
    // Notes that stretch `stretch` of the text is being read.
    void Touch(std::size_t stretch) const noexcept;

    // Whether `line` (a row and its line end, by the index) ends in CR LF and only there.
    [[nodiscard]] static bool EndsWhereIndexed(std::string_view line) noexcept {
        return line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n' &&
               std::memchr(line.data(), '\n', line.size() - 1) == nullptr;
    }
    [[nodiscard]] static std::string_view WithoutLineEnd(std::string_view line) noexcept {
        if (!line.empty() && line.back() == '\n') {
            line.remove_suffix(1);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
        }
        return line;
    }
    // Replaces an index from outside that the text contradicts by one read from the text.
    void Rescan() const noexcept;
    // The `span` bytes of the text from `start` on, which lie in one piece (as the index says of
    // a row; where it is wrong, the bytes up to the piece's end).
    [[nodiscard]] std::string_view Line(std::size_t start, std::size_t span) const noexcept;

    std::vector<std::string_view> pieces_;
    std::vector<std::size_t> starts_;
    std::size_t size_ = 0;
    // An index from outside that a row read contradicts is replaced by one read from the text,
    // for every copy sharing the rows; hence mutable.
    mutable RowIndex index_;
    // Whether the index came from outside, so that rows are checked as they are read.
    mutable bool checkRows_ = false;
    // The stretches in memory, the one read last first, and the one of the last row read.
    mutable std::array<std::size_t, kResidentStretches> stretches_ = MakeNoStretches();
    mutable std::size_t lastStretch_ = kNoStretch;
};

void TextRows::Scan() const {
    index_ = RowIndex::OfPieces(pieces_,
                                [this](std::size_t from, std::size_t to) { Release(from, to); });
    checkRows_ = false;
}

std::string_view TextRows::Line(std::size_t start, std::size_t span) const noexcept {
    if (pieces_.size() == 1) {
        return pieces_.front().substr(start, span);
    }
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), start);
    const auto piece = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return pieces_[piece].substr(start - starts_[piece], span);
}

void TextRows::Rescan() const noexcept {
    try {
        Scan();
    } catch (const std::bad_alloc&) {
        // Without memory for the rows, none are shown rather than rows that are not the text's.
        index_ = RowIndex();
        checkRows_ = false;
    }
}

void TextRows::VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const {
    std::size_t row = first;
    std::size_t left = count;
    for (;;) {
        bool contradicted = false;
        index_.ForEachSpan(row, left, [&](std::size_t start, std::size_t span) {
            const std::size_t stretch = start >> kStretchShift;
            if (stretch != lastStretch_) {
                Touch(stretch);
            }
            if (((start + span - 1) >> kStretchShift) != stretch) {
                Touch(stretch + 1);
            }
            const std::string_view line = Line(start, span);
            if (checkRows_ && !EndsWhereIndexed(line)) {
                contradicted = true;
                return false;
            }
            visit(WithoutLineEnd(line));
            ++row;
            --left;
            return true;
        });
        if (!contradicted) {
            return;
        }
        Rescan();
    }
}

void TextRows::Touch(std::size_t stretch) const noexcept {
    lastStretch_ = stretch;
    auto& held = stretches_;
    const auto found = std::find(held.begin(), held.end(), stretch);
    if (found == held.end() && held.back() != kNoStretch) {
        // A row spans at most two stretches, both among the last read, so none of the rows just
        // handed out goes.
        Release(held.back() << kStretchShift, (held.back() + 1) << kStretchShift);
    }
    std::rotate(held.begin(), found == held.end() ? held.end() - 1 : found,
                found == held.end() ? held.end() : found + 1);
    held.front() = stretch;
}

// The rows of the transfer files of a listing, mapped one after another.
class MappedRows final : public TextRows {
public:
    explicit MappedRows(std::vector<platform::MappedFile> files)
        : TextRows(BytesOf(files)), files_(std::move(files)) {}
    MappedRows(const MappedRows&) = delete;
    MappedRows& operator=(const MappedRows&) = delete;
    // A large listing's files are let go where nobody waits for the system to free them.
    ~MappedRows() override { platform::ReleaseInBackground(std::move(files_)); }

private:
    static std::vector<std::string_view> BytesOf(const std::vector<platform::MappedFile>& files) {
        std::vector<std::string_view> bytes;
        bytes.reserve(files.size());
        for (const platform::MappedFile& file : files) {
            bytes.push_back(file.Bytes());
        }
        return bytes;
    }

    void Release(std::size_t from, std::size_t to) const noexcept override {
        for (std::size_t f = 0; f < files_.size(); ++f) {
            const std::size_t start = PieceStart(f);
            const std::size_t end = start + Pieces()[f].size();
            if (from < end && to > start) {
                files_[f].Release(std::max(from, start) - start, std::min(to, end) - start);
            }
        }
    }

    std::vector<platform::MappedFile> files_;
};

// Rows held in a string.
class OwnedRows final : public TextRows {
public:
    explicit OwnedRows(std::string text)
        : OwnedRows(std::make_unique<std::string>(std::move(text))) {}

private:
    explicit OwnedRows(std::unique_ptr<std::string> text)
        : TextRows({std::string_view(*text)}), text_(std::move(text)) {}

    std::unique_ptr<const std::string> text_;
};

}  // namespace

void ListingText::LoadFromFile(const std::string& path, RowIndex rows) {
    LoadFromFiles({path}, std::move(rows));
}

void ListingText::LoadFromFiles(const std::vector<std::string>& paths, RowIndex rows) {
    std::vector<platform::MappedFile> files;
    files.reserve(paths.size());
    for (const std::string& path : paths) {
        files.push_back(platform::MappedFile::Open(path));
    }
    auto source = std::make_shared<MappedRows>(std::move(files));
    if (rows.ByteSize() == source->ByteSize()) {
        source->TakeIndex(std::move(rows));
    } else {
        try {
            source->Scan();
        } catch (const std::bad_alloc&) {
            throw TooLarge(source->ByteSize());
        }
    }
    source_ = std::move(source);
}

void ListingText::SetText(std::string text) {
    auto source = std::make_shared<OwnedRows>(std::move(text));
    source->Scan();
    source_ = std::move(source);
}

void ListingText::Clear() noexcept {
    source_.reset();
}

std::string HighOffsetDigits(std::uint64_t offset, std::size_t digits) {
    std::string high(digits > kOffsetDigits ? digits - kOffsetDigits : 0, '0');
    std::uint64_t value = offset >> 32;
    for (std::size_t i = high.size(); i-- > 0; value >>= 4) {
        high[i] = HexDigit(static_cast<unsigned>(value & 0xFU));
    }
    return high;
}

std::string WidenRow(std::string_view row, std::uint64_t offset, std::size_t digits) {
    std::string wide(row);
    if (wide.size() > kFirstOffsetDigit) {
        wide.insert(kFirstOffsetDigit, HighOffsetDigits(offset, digits));
    }
    return wide;
}

std::string_view ListingText::Row(std::size_t index) const {
    std::string_view row;
    ForEachRow(index, 1, [&row](std::string_view r) { row = r; });
    return row;
}

}  // namespace tarvil
