#include "listing/row_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

#include "listing/row_index.h"
#include "platform/file_io.h"

namespace tarvil {

void FileRowSink::WriteRows(std::string_view rows) {
    file_->WriteAll(rows.data(), rows.size());
}

void RowList::SpillTo(platform::File& file, std::size_t threshold) {
    fileSink_.emplace(file);
    SpillTo(*fileSink_, threshold);
}

void RowList::SpillTo(RowSink& sink, std::size_t threshold) {
    spill_ = &sink;
    spillThreshold_ = threshold;
}

void RowList::Reallocate(std::size_t capacity) {
    auto fresh = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
        std::memcpy(fresh.get(), data_.get(), size_);
    }
    data_ = std::move(fresh);
    capacity_ = capacity;
}

void RowList::MakeRoom(std::size_t extra) {
    if (spill_ != nullptr && size_ + extra > spillThreshold_ && lastRowStart_ > 0) {
        Spill();
    }
    if (capacity_ - size_ < extra) {
        // A spilling list stays at its threshold; another one doubles.
        Reallocate(spill_ != nullptr ? std::max(size_ + extra, spillThreshold_ + extra)
                                     : std::max({size_ + extra, capacity_ * 2, std::size_t{4096}}));
    }
}

void RowList::HandTo(RowSink& sink) {
    if (size_ > 0) {
        data_ = sink.TakeBuffer(std::move(data_), size_, capacity_);
    }
    Reuse();
}

void RowList::Spill() {
    // The last row, which may still change, stays; the sink may keep the buffer of the others.
    const std::string last(data_.get() + lastRowStart_, size_ - lastRowStart_);
    data_ = spill_->TakeBuffer(std::move(data_), lastRowStart_, capacity_);
    std::memcpy(data_.get(), last.data(), last.size());
    size_ = last.size();
    lastRowStart_ = 0;
}

void RowList::IndexRows(const char* from, std::size_t rows, const char* lastRow, const char* end,
                        const std::uint64_t* longRows, const std::uint64_t* longerRows) {
    // The formatter says which of its full rows are the longest, so their starts need not be
    // looked for; the bits are taken when they add up to where the last row starts. Otherwise
    // the rows are found by their CR, which no row contains.
    const std::size_t before = rows - 1;
    auto bitsBefore = [before](const std::uint64_t* plane) {
        std::size_t count = 0;
        for (std::size_t w = 0; plane != nullptr && w * 64 < before; ++w) {
            const std::uint64_t bits = before - w * 64 >= 64
                                           ? plane[w]
                                           : plane[w] & ((std::uint64_t{1} << (before % 64)) - 1);
            count += static_cast<std::size_t>(std::popcount(bits));
        }
        return count;
    };
    const std::size_t longBytes = bitsBefore(longRows) + 2 * bitsBefore(longerRows);
    if (longRows != nullptr &&
        static_cast<std::size_t>(lastRow - from) == before * RowIndex::kShortSpan + longBytes) {
        index_->AddFullRows(longRows, longerRows, before);
    } else {
        for (const char* row = from; row < lastRow;) {
            const void* cr = std::memchr(row, kRowEnd[0], static_cast<std::size_t>(lastRow - row));
            const char* next =
                cr != nullptr ? static_cast<const char*>(cr) + kRowEnd.size() : lastRow;
            index_->Add(static_cast<std::size_t>(next - row));
            row = next;
        }
    }
    index_->Add(static_cast<std::size_t>(end - lastRow));
}

void RowList::Append(std::string_view row) {
    char* out = BeginRows(row.size() + kRowEnd.size());
    std::memcpy(out, row.data(), row.size());
    std::memcpy(out + row.size(), kRowEnd.data(), kRowEnd.size());
    EndRows(out + row.size() + kRowEnd.size(), 1, out);
}

std::string_view RowList::LastRow() const noexcept {
    if (size_ == 0) {
        return {};
    }
    return {data_.get() + lastRowStart_, size_ - lastRowStart_ - kRowEnd.size()};
}

void RowList::ReplaceLastRow(std::string_view row) {
    // The new row may be built from the old one, so it is copied before the old one goes.
    const std::string copy(row);
    size_ = lastRowStart_;
    --count_;
    if (index_ != nullptr) {
        index_->RemoveLast();
    }
    Append(copy);
    // Append may have spilled, but never the row it appended.
}

void RowList::Clear() noexcept {
    data_.reset();
    capacity_ = 0;
    size_ = 0;
    lastRowStart_ = 0;
    count_ = 0;
    spill_ = nullptr;
    fileSink_.reset();
    spillThreshold_ = 0;
    index_ = nullptr;
}

void RowList::SaveTo(platform::File& file) {
    if (spill_ != nullptr && (!fileSink_ || spill_ != &*fileSink_ || fileSink_->File() != &file)) {
        throw std::logic_error("rows already written to one file cannot be saved to another");
    }
    FileRowSink sink(file);
    SaveTo(spill_ != nullptr ? *spill_ : sink);
}

void RowList::SaveTo(RowSink& sink) {
    if (spill_ != nullptr && spill_ != &sink) {
        throw std::logic_error("rows already written to one sink cannot be saved to another");
    }
    sink.WriteRows({data_.get(), size_});
    if (spill_ != nullptr) {
        // Everything is in the file now; only the count remains.
        size_ = 0;
        lastRowStart_ = 0;
    }
}

}  // namespace tarvil
