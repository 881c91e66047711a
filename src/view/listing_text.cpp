#include "view/listing_text.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "listing/row_layout.h"
#include "platform/mapped_file.h"

namespace tarvil {

namespace {

// Most rows of a listing are full rows followed by CR LF: the indexing tests that guess first.
constexpr std::size_t kUsualRowSpan = kFullRowLength + kRowEnd.size();
static_assert(kRowEnd.back() == '\n');

}  // namespace

void ListingText::Index(std::shared_ptr<Store> store) {
    const std::string_view text = store->text;
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t rows = 0;
    std::size_t start = 0;
    while (start < size) {
        if (rows % kIndexStep == 0) {
            store->checkpoints.push_back(start);
        }
        std::size_t next;
        if (start + kUsualRowSpan - 1 < size && data[start + kUsualRowSpan - 1] == '\n' &&
            std::memchr(data + start, '\n', kUsualRowSpan - 1) == nullptr) {
            next = start + kUsualRowSpan;
        } else {
            const void* lf = std::memchr(data + start, '\n', size - start);
            next = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1
                                 : size;
        }
        ++rows;
        start = next;
    }
    store->rows = rows;
    store_ = std::move(store);
}

void ListingText::LoadFromFile(const std::string& path) {
    struct Mapped : Store {
        platform::MappedFile file;
    };
    auto store = std::make_shared<Mapped>();
    store->file = platform::MappedFile::Open(path);
    store->text = store->file.Bytes();
    const std::size_t size = store->text.size();
    try {
        Index(std::move(store));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("the listing (" + std::to_string(size >> 20) +
                                 " MiB) is too large for the memory available to show it");
    }
}

void ListingText::SetText(std::string text) {
    struct Owned : Store {
        std::string bytes;
    };
    auto store = std::make_shared<Owned>();
    store->bytes = std::move(text);
    store->text = store->bytes;
    Index(std::move(store));
}

void ListingText::Clear() noexcept {
    store_.reset();
}

std::size_t ListingText::RowStart(std::size_t index) const noexcept {
    std::size_t start = store_->checkpoints[index / kIndexStep];
    for (std::size_t i = index / kIndexStep * kIndexStep; i < index; ++i) {
        start = NextRowStart(start);
    }
    return start;
}

std::size_t ListingText::NextRowStart(std::size_t start) const noexcept {
    const std::string_view text = store_->text;
    const void* lf = std::memchr(text.data() + start, '\n', text.size() - start);
    return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1
                         : text.size();
}

std::string_view ListingText::Row(std::size_t index) const noexcept {
    std::string_view row;
    ForEachRow(index, 1, [&row](std::string_view r) { row = r; });
    return row;
}

}  // namespace tarvil
