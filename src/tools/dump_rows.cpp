/*
 * Takes the listing's rows as text and passes them on as they are, or with runs of equal rows
 * folded, bytes coloured or characters shown in another set. WriteRows cuts the text into rows,
 * TakeRow folds them, Show adds a row to collected_, and Flush sends that to the writer through
 * Emit. The previous row, the skipped run and the pair state live on between calls, so rows must
 * come in order and Finish last, to bring out what is still held.
 */
#include "tools/dump_rows.h"

#include <optional>

#include "listing/row_layout.h"
#include "listing/row_pairs.h"

namespace tarvil {

namespace {

// Tested after a whole write has been taken in, so collected_ can grow past it.
constexpr std::size_t kCollectLimit = std::size_t{1} << 20;
constexpr std::string_view kSkippedRows = "*";

enum class ByteClass { Null, Printable, WhiteSpace, OtherAscii, Other };

// The blank counts as white space, not as printable; 0x7F and the controls outside 0x09 to 0x0D
// are other ASCII.
constexpr ByteClass ClassOf(unsigned char value) noexcept {
    if (value == 0) {
        return ByteClass::Null;
    }
    if (value > 0x20 && value < 0x7F) {
        return ByteClass::Printable;
    }
    if (value == ' ' || (value >= '\t' && value <= '\r')) {
        return ByteClass::WhiteSpace;
    }
    return value < 0x80 ? ByteClass::OtherAscii : ByteClass::Other;
}

// Indexed by ByteClass, so the order has to match the enumerators.
constexpr std::string_view kClassColors[] = {
    "\033[90m",  // NUL
    "\033[36m",  // printable ASCII
    "\033[32m",  // white space
    "\033[35m",  // other ASCII
    "\033[33m",  // other bytes
};

}  // namespace

std::string_view ByteColor(unsigned char value) noexcept {
    return kClassColors[static_cast<int>(ClassOf(value))];
}

DumpRowSink::DumpRowSink(platform::File& output, DumpStyle style, const LeadByteSet& leads)
    : writer_(output), style_(style), leads_(leads) {
    if (style_.shownIn != nullptr) {
        shown_.emplace(*style_.shownIn);
        style_.color = false;
    }
}

// When folding or colouring, a write has to hold whole rows: a last piece without a row end is
// treated as a row and given one.
void DumpRowSink::WriteRows(std::string_view rows) {
    if (!style_.autoskip && !style_.color) {
        Emit(rows);
        return;
    }
    while (!rows.empty()) {
        const std::size_t end = rows.find(kRowEnd);
        const std::size_t length = end == std::string_view::npos ? rows.size() : end;
        TakeRow(rows.substr(0, length));
        rows.remove_prefix(std::min(rows.size(), length + kRowEnd.size()));
    }
    if (collected_.size() >= kCollectLimit) {
        Flush();
    }
}

// Unchanged rows let the buffer itself go to the writer without a copy. Otherwise the text is used
// up here and the same buffer goes back to the caller for reuse.
std::unique_ptr<char[]> DumpRowSink::TakeBuffer(std::unique_ptr<char[]> buffer, std::size_t size,
                                                std::size_t capacity) {
    if (!style_.autoskip && !style_.color && !shown_) {
        return writer_.Hand(std::move(buffer), size, capacity);
    }
    WriteRows({buffer.get(), size});
    return buffer;
}

void DumpRowSink::Emit(std::string_view text) {
    if (shown_) {
        writer_.Write(shown_->Show(text, "\n"));
    } else {
        writer_.Write(text);
    }
}

void DumpRowSink::TakeRow(std::string_view row) {
    if (style_.autoskip) {
        // The offset differs from row to row, so it is left out of the comparison.
        const std::string_view after =
            row.size() > kHexFieldStart ? row.substr(kHexFieldStart) : row;
        if (anyRow_ && after == previous_) {
            // The "*" is written once the run is known not to be only the listing's last row,
            // which is shown instead.
            ++skipped_;
            // Kept with the pair state from before it, because Finish may still have to show this
            // row and pair it afresh.
            lastSkipped_.assign(row);
            lastSkippedStartsWithTrail_ = nextStartsWithTrail_;
            if (style_.color) {
                // Skipped rows still pass their pair on to the row after them.
                if (const std::optional<RowBytes> bytes = ReadRowBytes(row)) {
                    nextStartsWithTrail_ =
                        PairRow(*bytes, row.size(), nextStartsWithTrail_, leads_).opensPair;
                }
            }
            return;
        }
        if (skipped_ > 0) {
            collected_.append(kSkippedRows).append(kRowEnd);
            skipped_ = 0;
        }
        anyRow_ = true;
        previous_.assign(after);
    }
    Show(row);
}

void DumpRowSink::Show(std::string_view row) {
    if (style_.color) {
        ShowColored(row);
    } else {
        collected_.append(row);
    }
    collected_.append(kRowEnd);
}

void DumpRowSink::ShowColored(std::string_view row) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    // A row that can't be read back into bytes is copied plain, and the pair state stays as it
    // was.
    if (!bytes) {
        collected_.append(row);
        return;
    }
    const bool startsWithTrail = nextStartsWithTrail_;
    const RowPairs paired = PairRow(*bytes, row.size(), startsWithTrail, leads_);
    nextStartsWithTrail_ = paired.opensPair;
    // The colour of each byte: a pair's trail takes its lead's class, which is never ASCII.
    std::string_view colors[kRowBytes + 1];
    for (std::size_t c = 0; c < bytes->count; ++c) {
        colors[c] = (paired.pairs.trails >> c & 1U) != 0
                        ? kClassColors[static_cast<int>(ByteClass::Other)]
                        : ByteColor(bytes->bytes[c]);
    }
    // The trail that a full row carries at its end, the next row's first byte.
    colors[kRowBytes] = kClassColors[static_cast<int>(ByteClass::Other)];

    std::string_view current;
    auto paint = [&](std::string_view color) {
        // An escape sequence is written just where the colour changes, so sixteen equal bytes need
        // one in the hex field; the gaps between them keep the colour of the byte before.
        if (color != current) {
            collected_.append(color.empty() ? kColorOff : color);
            current = color;
        }
    };
    collected_.append(row.substr(0, kHexFieldStart));
    std::size_t at = kHexFieldStart;
    for (std::size_t c = 0; c < bytes->count; ++c) {
        const std::size_t column = HexColumn(c);
        collected_.append(row.substr(at, column - at));
        paint(colors[c]);
        collected_.append(row.substr(column, 2));
        at = column + 2;
    }
    paint({});
    collected_.append(row.substr(at, kFirstCharacter - at));
    // One character per byte; a row that begins with a trail shows it as a blank, uncoloured.
    for (std::size_t cell = kFirstCharacter; cell < row.size(); ++cell) {
        const std::size_t c = cell - kFirstCharacter;
        // A row of 16 bytes whose last one is a lead has a 17th character, its trail, which takes
        // the extra entry of `colors`.
        paint(c == 0 && startsWithTrail ? std::string_view()
                                        : colors[c < kRowBytes ? c : kRowBytes]);
        collected_.push_back(row[cell]);
    }
    paint({});
}

void DumpRowSink::Finish() {
    if (skipped_ > 0) {
        // The run's last row is shown in full, so "*" is needed only for rows before it: of five
        // equal rows the first is shown, then "*" for three, then the fifth.
        if (skipped_ > 1) {
            collected_.append(kSkippedRows).append(kRowEnd);
        }
        skipped_ = 0;
        nextStartsWithTrail_ = lastSkippedStartsWithTrail_;
        Show(lastSkipped_);
    }
    Flush();
    if (shown_) {
        // The last row, which waited for a row after it.
        std::string last;
        shown_->Finish(last, "\n");
        writer_.Write(last);
    }
    writer_.Finish();
}

void DumpRowSink::Flush() {
    if (!collected_.empty()) {
        Emit(collected_);
        collected_.clear();
    }
}

}  // namespace tarvil
