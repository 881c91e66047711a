#include "view/file_rows.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "listing/row_formatter.h"
#include "listing/row_layout.h"

namespace tarvil {

namespace {

// Hands the rows that reach it to a visit, from the first on, `count` of them at most.
class VisitingSink final : public RowSink {
public:
    VisitingSink(const RowVisitor& visit, std::size_t count) : visit_(visit), left_(count) {}

    void WriteRows(std::string_view rows) override {
        while (!rows.empty() && left_ > 0) {
            const std::size_t end = rows.find(kRowEnd);
            const std::string_view row = rows.substr(0, end);
            --left_;
            visit_(row);
            rows.remove_prefix(end == std::string_view::npos ? rows.size() : end + kRowEnd.size());
        }
    }
    [[nodiscard]] bool Done() const noexcept { return left_ == 0; }

private:
    // Held by reference: RowVisitor's constructor would wrap a copy's source, not copy it.
    const RowVisitor& visit_;
    std::size_t left_;
};

// The bytes read at once, handed to the formatter a run's block at a time.
constexpr std::size_t kReadBytes = std::size_t{1} << 16;
constexpr std::size_t kBlockBytes = 4096;
// The rows kept in the list before they are handed on: a screen's rows are formatted in one go.
constexpr std::size_t kSpillBytes = std::size_t{1} << 16;

}  // namespace

std::shared_ptr<FileRows> FileRows::Open(const std::string& path, const CharacterSet* set,
                                         const LeadByteSet& leadBytes, std::uint64_t stride) {
    return std::shared_ptr<FileRows>(
        new FileRows(platform::File::OpenExisting(path), set, leadBytes, stride));
}

FileRows::FileRows(platform::File file, const CharacterSet* set, const LeadByteSet& leadBytes,
                   std::uint64_t stride)
    : file_(std::move(file)),
      size_(file_.Size()),
      rowCount_(static_cast<std::size_t>((size_ + kRowBytes - 1) / kRowBytes)),
      set_(set),
      leadBytes_(leadBytes),
      index_(std::make_unique<RowStartIndex>(file_, size_, set, leadBytes_, stride)) {
    if (index_->NeedsIndex()) {
        indexing_ = std::jthread([this](const std::stop_token& stop) {
            try {
                while (!stop.stop_requested() && index_->IndexNext()) {
                }
            } catch (const platform::OsError&) {
                // A file that can no longer be read is left to the rows asked for, which say so.
            }
        });
    }
}

FileRows::~FileRows() {
    if (indexing_.joinable()) {
        indexing_.request_stop();
        indexing_.join();
    }
}

void FileRows::WaitForIndex() {
    if (indexing_.joinable()) {
        indexing_.join();
    }
}

std::optional<RowSource::FileBytes> FileRows::ReadBytes(std::uint64_t offset,
                                                        std::span<std::uint8_t> out) const {
    if (offset >= size_) {
        return FileBytes{};
    }
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - offset));
    return FileBytes{file_.ReadAt(out.data(), want, offset), index_->CarriedAt(offset)};
}

std::size_t FileRows::OffsetDigits() const noexcept {
    std::size_t digits = 1;
    for (std::uint64_t last = size_ > 0 ? size_ - 1 : 0; last >= 16; last >>= 4) {
        ++digits;
    }
    return std::max(digits, kOffsetDigits);
}

std::size_t FileRows::ByteSize() const noexcept {
    const std::size_t full = static_cast<std::size_t>(size_ / kRowBytes);
    const std::size_t tail = static_cast<std::size_t>(size_ % kRowBytes);
    return full * (kFullRowLength + kRowEnd.size()) +
           (tail > 0 ? TailRowLength(tail) + kRowEnd.size() : 0);
}

void FileRows::VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const {
    if (first >= rowCount_ || count == 0) {
        return;
    }
    count = std::min(count, rowCount_ - first);
    const std::lock_guard lock(visiting_);
    const std::uint64_t start = std::uint64_t{first} * kRowBytes;
    // The rows asked for and one after them, whose bytes tell how the last of them ends; that
    // row itself, held back or without its end, is never handed on.
    const std::uint64_t end = std::min<std::uint64_t>(size_, start + (count + 1) * kRowBytes);
    VisitingSink sink(visit, count);
    rows_.Clear();
    rows_.SpillTo(sink, kSpillBytes);
    RowFormatter formatter =
        set_ != nullptr ? RowFormatter(rows_, *set_) : RowFormatter(rows_, leadBytes_);
    formatter.StartAt(static_cast<std::uint32_t>(start), index_->CarriedAt(start));
    auto stop = [&sink] { return sink.Done(); };
    std::array<std::uint8_t, kReadBytes> bytes;
    bool atEnd = end == size_;
    for (std::uint64_t at = start; at < end && !sink.Done();) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, end - at));
        const std::size_t got = file_.ReadAt(bytes.data(), want, at);
        for (std::size_t i = 0; i < got; i += kBlockBytes) {
            formatter.FormatBlock(
                std::span<const std::uint8_t>(bytes.data() + i, std::min(kBlockBytes, got - i)),
                stop, [] {});
        }
        at += got;
        if (got < want) {
            atEnd = true;  // cut short since it was opened: its last byte now ends the rows
            break;
        }
    }
    if (sink.Done()) {
        return;
    }
    if (atEnd) {
        formatter.Finish();
    }
    rows_.SaveTo(sink);
}

}  // namespace tarvil
