#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/memory.h"

namespace tarvil::platform {
class File;
}

namespace tarvil {

// The rows of one listing, kept as they will be saved: one growing byte buffer in which every row
// is followed by CR LF. Rows never contain CR or LF, so the terminators are the row boundaries
// and saving is one write. Only the last row can be changed.
class ListingRows {
public:
    static constexpr std::string_view kRowEnd = "\r\n";

    // Makes room for `textBytes` bytes of rows without growing. Throws std::bad_alloc.
    void Reserve(std::size_t textBytes);

    void Append(std::string_view row);
    [[nodiscard]] std::string_view LastRow() const noexcept;
    // Replaces the last row; there must be one.
    void ReplaceLastRow(std::string_view row);
    // Empties the list and gives its memory back.
    void Clear() noexcept;

    [[nodiscard]] std::size_t Count() const noexcept { return count_; }
    [[nodiscard]] bool Empty() const noexcept { return count_ == 0; }
    // Every row followed by CR LF: the content of the transfer file.
    [[nodiscard]] std::string_view Text() const noexcept { return {region_.Data(), size_}; }
    // Row `index`, found by scanning; meant for checks, not for hot paths.
    [[nodiscard]] std::string_view Row(std::size_t index) const noexcept;

    // Writes Text() to `file`. Throws OsError.
    void SaveTo(platform::File& file) const;

    // For the row formatter: room for a row of up to `maxLength` bytes is returned, then EndRow
    // appends the `length` bytes written there as a row.
    [[nodiscard]] char* BeginRow(std::size_t maxLength) {
        if (region_.Capacity() - size_ < maxLength + kRowEnd.size()) {
            GrowFor(maxLength + kRowEnd.size());
        }
        return region_.Data() + size_;
    }
    void EndRow(std::size_t length) noexcept {
        char* end = region_.Data() + size_ + length;
        end[0] = '\r';
        end[1] = '\n';
        lastRowStart_ = size_;
        size_ += length + kRowEnd.size();
        ++count_;
    }

private:
    void GrowFor(std::size_t extra);

    platform::ByteRegion region_;
    std::size_t size_ = 0;
    std::size_t lastRowStart_ = 0;
    std::size_t count_ = 0;
};

}  // namespace tarvil
