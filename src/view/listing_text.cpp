#include "view/listing_text.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/mapped_file.h"

namespace tarvil {

namespace {

std::runtime_error TooLarge(std::size_t size) {
    return std::runtime_error("the listing (" + std::to_string(size >> 20) +
                              " MiB) is too large for the memory available to show it");
}

}  // namespace

void ListingText::Scan(const Store& store) {
    store.index = RowIndex::OfText(
        store.text, [&store](std::size_t from, std::size_t to) { store.Release(from, to); });
    store.checkRows = false;
}

void ListingText::Rescan() const noexcept {
    try {
        Scan(*store_);
    } catch (const std::bad_alloc&) {
        // Without memory for the rows, none are shown rather than rows that are not the text's.
        store_->index = RowIndex();
        store_->checkRows = false;
    }
}

void ListingText::LoadFromFile(const std::string& path, RowIndex rows) {
    struct Mapped : Store {
        void Release(std::size_t from, std::size_t to) const noexcept override {
            file.Release(from, to);
        }
        platform::MappedFile file;
    };
    auto store = std::make_shared<Mapped>();
    store->file = platform::MappedFile::Open(path);
    store->text = store->file.Bytes();
    if (rows.ByteSize() == store->text.size()) {
        store->index = std::move(rows);
        store->checkRows = true;
    } else {
        try {
            Scan(*store);
        } catch (const std::bad_alloc&) {
            throw TooLarge(store->text.size());
        }
    }
    store_ = std::move(store);
}

void ListingText::SetText(std::string text) {
    struct Owned : Store {
        std::string bytes;
    };
    auto store = std::make_shared<Owned>();
    store->bytes = std::move(text);
    store->text = store->bytes;
    Scan(*store);
    store_ = std::move(store);
}

void ListingText::Clear() noexcept {
    store_.reset();
}

void ListingText::Touch(const Store& store, std::size_t stretch) noexcept {
    store.lastStretch = stretch;
    auto& held = store.stretches;
    const auto found = std::find(held.begin(), held.end(), stretch);
    if (found == held.end() && held.back() != kNoStretch) {
        // A row spans at most two stretches, both among the last read, so none of the rows just
        // handed out goes.
        store.Release(held.back() << kStretchShift, (held.back() + 1) << kStretchShift);
    }
    std::rotate(held.begin(), found == held.end() ? held.end() - 1 : found,
                found == held.end() ? held.end() : found + 1);
    held.front() = stretch;
}

std::string_view ListingText::Row(std::size_t index) const noexcept {
    std::string_view row;
    ForEachRow(index, 1, [&row](std::string_view r) { row = r; });
    return row;
}

}  // namespace tarvil
