#include "listing/listing_rows.h"

#include <algorithm>
#include <string>

#include "platform/file_io.h"

namespace tarvil {

void ListingRows::Reserve(std::size_t textBytes) { region_.Grow(textBytes, size_); }

void ListingRows::GrowFor(std::size_t extra) {
    // Doubling keeps appends amortised; the region remaps rather than copies.
    std::size_t wanted = std::max({size_ + extra, region_.Capacity() * 2, std::size_t{1} << 16});
    region_.Grow(wanted, size_);
}

void ListingRows::Append(std::string_view row) {
    char* out = BeginRow(row.size());
    std::memcpy(out, row.data(), row.size());
    EndRow(row.size());
}

std::string_view ListingRows::LastRow() const noexcept {
    if (count_ == 0) {
        return {};
    }
    return {region_.Data() + lastRowStart_, size_ - lastRowStart_ - kRowEnd.size()};
}

void ListingRows::ReplaceLastRow(std::string_view row) {
    // The new row may be built from the old one, so it is copied before the old one goes.
    const std::string copy(row);
    size_ = lastRowStart_;
    --count_;
    Append(copy);
}

void ListingRows::Clear() noexcept {
    region_.Release();
    size_ = 0;
    lastRowStart_ = 0;
    count_ = 0;
}

std::string_view ListingRows::Row(std::size_t index) const noexcept {
    std::string_view text = Text();
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = text.find(kRowEnd, start) + kRowEnd.size();
    }
    return text.substr(start, text.find(kRowEnd, start) - start);
}

void ListingRows::SaveTo(platform::File& file) const { file.WriteAll(region_.Data(), size_); }

}  // namespace tarvil
