#include "listing/row_list.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/file_io.h"

namespace tarvil {

void RowList::SpillTo(platform::File& file, std::size_t threshold) {
    spillFile_ = &file;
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
    if (spillFile_ != nullptr && size_ + extra > spillThreshold_ && lastRowStart_ > 0) {
        Spill();
    }
    if (capacity_ - size_ < extra) {
        // A spilling list stays at its threshold; another one doubles.
        Reallocate(spillFile_ != nullptr
                       ? std::max(size_ + extra, spillThreshold_ + extra)
                       : std::max({size_ + extra, capacity_ * 2, std::size_t{4096}}));
    }
}

void RowList::Spill() {
    spillFile_->WriteAll(data_.get(), lastRowStart_);
    std::memmove(data_.get(), data_.get() + lastRowStart_, size_ - lastRowStart_);
    size_ -= lastRowStart_;
    lastRowStart_ = 0;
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
    Append(copy);
    // Append may have spilled, but never the row it appended.
}

void RowList::Clear() noexcept {
    data_.reset();
    capacity_ = 0;
    size_ = 0;
    lastRowStart_ = 0;
    count_ = 0;
    spillFile_ = nullptr;
    spillThreshold_ = 0;
}

std::string_view RowList::Row(std::size_t index) const noexcept {
    std::string_view text = Text();
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = text.find(kRowEnd, start) + kRowEnd.size();
    }
    return text.substr(start, text.find(kRowEnd, start) - start);
}

void RowList::SaveTo(platform::File& file) {
    if (spillFile_ != nullptr && spillFile_ != &file) {
        throw std::logic_error("rows already written to one file cannot be saved to another");
    }
    file.WriteAll(data_.get(), size_);
    if (spillFile_ != nullptr) {
        // Everything is in the file now; only the count remains.
        size_ = 0;
        lastRowStart_ = 0;
    }
}

}  // namespace tarvil
