#include "listing/row_start_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "listing/row_layout.h"
#include "listing/row_pairs.h"
#include "platform/file_io.h"

namespace tarvil {

std::optional<std::size_t> CarriedIntoRow(const CharacterSet* set, const LeadByteSet& leadBytes,
                                          std::span<const std::uint8_t> bytes, std::size_t at,
                                          std::uint64_t dataOffset, bool atEnd) {
    if (set == nullptr) {
        // A byte that is no lead byte ends a character (alone, or as a pair's trail), so from the
        // one after it the run of lead bytes pairs off, begin, end, begin, ...
        std::size_t leads = 0;
        while (leads < at && leadBytes.Contains(bytes[at - 1 - leads])) {
            ++leads;
        }
        if (leads == at && dataOffset != 0) {
            return std::nullopt;
        }
        return leads % 2;
    }
    const std::optional<std::size_t> from = set->ScanStart(bytes.data(), at, at, dataOffset);
    if (!from) {
        return std::nullopt;
    }
    return set->ContinuationAt(bytes.data(), bytes.size(), *from, at, atEnd);
}

RowStartIndex::RowStartIndex(platform::File& file, std::uint64_t size, const CharacterSet* set,
                             const LeadByteSet& leadBytes, std::uint64_t stride)
    // A Windows code page's rows pair by its lead bytes alone, as the formatter pairs them.
    : file_(file),
      size_(size),
      set_(set != nullptr && !set->IsCodePage() ? set : nullptr),
      leadBytes_(set != nullptr && set->IsCodePage() ? set->LeadBytes() : leadBytes),
      stride_(stride) {
    const CharacterSetKind kind = set_ == nullptr ? CharacterSetKind::kDoubleByte : set_->Kind();
    needsIndex_ = set_ == nullptr
                      ? !leadBytes_.Empty()
                      : kind == CharacterSetKind::kDoubleByte || kind == CharacterSetKind::kEucJp ||
                            kind == CharacterSetKind::kGb18030;
    if (needsIndex_) {
        checkpoints_ = static_cast<std::size_t>(size / stride_) + 1;
        known_ = std::make_unique<std::atomic<std::uint8_t>[]>(checkpoints_);
        for (std::size_t k = 0; k < checkpoints_; ++k) {
            known_[k].store(k == 0 ? 0 : kUnknown, std::memory_order_relaxed);
        }
    }
}

std::optional<std::size_t> RowStartIndex::Local(std::uint64_t offset, std::size_t lookBack) const {
    const auto reach = static_cast<std::size_t>(std::min<std::uint64_t>(offset, lookBack));
    std::vector<std::uint8_t> bytes(reach + kMaxCarriedBytes);
    const std::uint64_t dataOffset = offset - reach;
    const std::size_t got = file_.ReadAt(bytes.data(), bytes.size(), dataOffset);
    if (got < reach) {
        return 0;  // the file shrank meanwhile: the row is gone, and starts nothing
    }
    bytes.resize(got);
    return CarriedIntoRow(set_, leadBytes_, bytes, reach, dataOffset,
                          dataOffset + got >= size_ || got < reach + kMaxCarriedBytes);
}

std::size_t RowStartIndex::ScanForward(std::uint64_t from, std::size_t carried,
                                       std::uint64_t to) const {
    const auto span = static_cast<std::size_t>(to - from);
    std::vector<std::uint8_t> bytes(span + kMaxCarriedBytes);
    const std::size_t got = file_.ReadAt(bytes.data(), bytes.size(), from);
    if (got < span) {
        return 0;
    }
    if (set_ == nullptr) {
        // A byte carried in is a trail; after it, a lead byte takes the next one: sixteen bytes
        // at a time as the rows pair them (PairBytes), the rest one by one.
        bool trail = carried > 0;
        std::size_t i = 0;
        for (; i + kRowBytes <= span; i += kRowBytes) {
            std::uint8_t chunk[kRowBytes];
            std::memcpy(chunk, bytes.data() + i, kRowBytes);
            trail =
                (PairBytes(leadBytes_.LeadBits(chunk), trail).starts >> (kRowBytes - 1) & 1U) != 0;
        }
        for (; i < span; ++i) {
            trail = !trail && leadBytes_.Contains(bytes[i]);
        }
        return trail ? 1 : 0;
    }
    return set_->ContinuationAt(bytes.data(), got, carried, span,
                                from + got >= size_ || got < bytes.size());
}

std::size_t RowStartIndex::Checkpoint(std::size_t k) const {
    std::size_t j = k;
    std::size_t carried = 0;
    // Back to a checkpoint known, or one that its own bytes tell, then forward, noting each.
    for (;;) {
        if (Known(j) != kUnknown) {
            carried = Known(j);
            break;
        }
        if (const auto local = Local(j * stride_, kLookBack)) {
            carried = *local;
            Note(j, carried);
            break;
        }
        --j;  // checkpoint 0 is always known
    }
    for (; j < k; ++j) {
        carried = ScanForward(j * stride_, carried, (j + 1) * stride_);
        Note(j + 1, carried);
    }
    return carried;
}

std::size_t RowStartIndex::CarriedAt(std::uint64_t offset) const {
    if (!needsIndex_) {
        return Local(offset, 2 * kMaxCarriedBytes).value_or(0);
    }
    if (const auto local = Local(offset, kLookBack)) {
        return *local;
    }
    const auto k = static_cast<std::size_t>(offset / stride_);
    return ScanForward(k * stride_, Checkpoint(k), offset);
}

bool RowStartIndex::IndexNext() {
    if (next_ >= checkpoints_) {
        return false;
    }
    (void)Checkpoint(next_);
    ++next_;
    return next_ < checkpoints_;
}

}  // namespace tarvil
