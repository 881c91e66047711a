#include "tools/dump_rows.h"

#include <algorithm>
#include <optional>

#include "listing/row_layout.h"
#include "listing/row_pairs.h"
#include "text/hex_digits.h"

namespace tarvil {

namespace {

constexpr std::size_t kCollectLimit = std::size_t{1} << 20;
constexpr std::string_view kSkippedRows = "*";

enum class ByteClass { Null, Printable, WhiteSpace, OtherAscii, Other };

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

std::string_view CharacterColor(char32_t codePoint) noexcept {
    return codePoint < 0x80 ? ByteColor(static_cast<unsigned char>(codePoint))
                            : kClassColors[static_cast<int>(ByteClass::Other)];
}

std::optional<std::uint32_t> RowOffsetField(std::string_view line) noexcept {
    if (line.size() <= kHexFieldStart || line[0] != ' ' || line[kHexFieldStart] != ' ') {
        return std::nullopt;
    }
    std::uint32_t low = 0;
    for (std::size_t i = kFirstOffsetDigit; i < kFirstOffsetDigit + kOffsetDigits; ++i) {
        const int digit = HexDigitValue(line[i]);
        if (digit < 0 || (line[i] >= 'a' && line[i] <= 'f')) {
            return std::nullopt;
        }
        low = low << 4 | static_cast<std::uint32_t>(digit);
    }
    return low;
}

namespace {

// The hexadecimal digits of `value`: none for 0.
int DigitsOf(std::uint64_t value) noexcept {
    int digits = 0;
    for (; value != 0; value >>= 4) {
        ++digits;
    }
    return digits;
}

// Where the last of `rows` (whole rows, CR LF after each) begins.
std::size_t LastRowStart(std::string_view rows) noexcept {
    if (rows.size() < 2 * kRowEnd.size()) {
        return 0;
    }
    const std::size_t end = rows.rfind(kRowEnd, rows.size() - kRowEnd.size() - 1);
    return end == std::string_view::npos ? 0 : end + kRowEnd.size();
}

}  // namespace

void OffsetField::Start(std::uint64_t offset, std::optional<std::uint64_t> size) noexcept {
    high_ = offset >> 32;
    lastLow_ = static_cast<std::uint32_t>(offset);
    minDigits_ =
        std::max(static_cast<int>(kOffsetDigits), size && *size > 0 ? DigitsOf(*size - 1) : 0);
    wide_ = minDigits_ > static_cast<int>(kOffsetDigits) || high_ != 0;
}

std::uint64_t OffsetField::Next(std::uint32_t low) noexcept {
    if (low < lastLow_) {
        ++high_;
        wide_ = true;
    }
    lastLow_ = low;
    return high_ << 32 | low;
}

void OffsetField::AppendHighDigits(std::uint64_t offset, std::string& out) const {
    const std::uint64_t high = offset >> 32;
    const int digits = std::max(minDigits_ - static_cast<int>(kOffsetDigits), DigitsOf(high));
    for (int d = digits; d-- > 0;) {
        out.push_back(HexDigit(static_cast<unsigned>(high >> (4 * d))));
    }
}

bool OffsetField::PassNarrow(std::string_view rows) noexcept {
    if (wide_) {
        return false;
    }
    const std::optional<std::uint32_t> first = RowOffsetField(rows);
    const std::optional<std::uint32_t> last = RowOffsetField(rows.substr(LastRowStart(rows)));
    if (!first || !last) {
        return true;  // no rows
    }
    // The rows of one piece span far less than 4 GiB: one that passes a multiple of it ends
    // below where it starts.
    if (*first < lastLow_ || *last < *first) {
        return false;
    }
    lastLow_ = *last;
    return true;
}

void OffsetField::AppendWidened(std::string_view lines, std::string& out) {
    out.reserve(out.size() + lines.size() + lines.size() / 16);
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::size_t length = end == std::string_view::npos ? lines.size() : end + 1;
        const std::string_view line = lines.substr(0, length);
        if (const std::optional<std::uint32_t> low = RowOffsetField(line)) {
            out.push_back(line[0]);
            AppendHighDigits(Next(*low), out);
            out.append(line.substr(1));
        } else {
            out.append(line);
        }
        lines.remove_prefix(length);
    }
}

DumpRowSink::DumpRowSink(platform::File& output, DumpStyle style, const CharacterSet& set)
    : writer_(output),
      style_(style),
      set_(set),
      leads_(set.LeadBytes()),
      lineEnd_(style.shown ? std::string_view("\n") : kRowEnd) {
    if (style_.shown) {
        shown_.emplace(set);
    }
}

void DumpRowSink::Start(const RowsStart& start) {
    offsets_.Start(start.offset, start.size);
    carryIn_ = start.carryIn;
    if (shown_) {
        shown_->StartWithin(start.carryIn);
    }
}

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

std::unique_ptr<char[]> DumpRowSink::TakeBuffer(std::unique_ptr<char[]> buffer, std::size_t size,
                                                std::size_t capacity) {
    if (!style_.autoskip && !style_.color && !shown_ && offsets_.PassNarrow({buffer.get(), size})) {
        return writer_.Hand(std::move(buffer), size, capacity);
    }
    WriteRows({buffer.get(), size});
    return buffer;
}

void DumpRowSink::Emit(std::string_view rows) {
    const bool narrow = offsets_.PassNarrow(rows);
    const std::string_view text = shown_ ? shown_->Show(rows, lineEnd_) : rows;
    if (narrow) {
        writer_.Write(text);
        return;
    }
    widened_.clear();
    offsets_.AppendWidened(text, widened_);
    writer_.Write(widened_);
}

std::size_t DumpRowSink::CarryOut(std::string_view row) const noexcept {
    if (!set_.IsCodePage()) {
        // Only a full row carries the bytes of its last character, at its end.
        return row.size() > kFullRowLength ? row.size() - kFullRowLength : 0;
    }
    if (leads_.Empty() || row.size() < kFirstCharacter) {
        return 0;
    }
    if (row.size() >= kFullRowLength) {
        return CarriesNextTrail(row.size()) ? 1 : 0;
    }
    // A tail row that ends in a lead byte: a byte after it (of a file that grew) is its trail.
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    return bytes && PairRow(*bytes, row.size(), carryIn_ != 0, leads_).opensPair ? 1 : 0;
}

void DumpRowSink::TakeRow(std::string_view row) {
    std::optional<std::uint64_t> offset;
    if (const std::optional<std::uint32_t> low = RowOffsetField(row)) {
        offset = offsets_.Next(*low);
    }
    const std::size_t carryIn = carryIn_;
    carryIn_ = CarryOut(row);
    if (hasPending_) {
        Resolve(row, false);
    }
    pending_.assign(row);
    pendingOffset_ = offset;
    pendingCarryIn_ = carryIn;
    hasPending_ = true;
}

void DumpRowSink::Resolve(std::string_view next, bool last) {
    hasPending_ = false;
    const std::string_view row = pending_;
    if (style_.autoskip) {
        const std::string_view after =
            row.size() > kHexFieldStart ? row.substr(kHexFieldStart) : row;
        if (anyRow_ && after == previous_) {
            // The "*" is written once the run is known not to be only the listing's last row,
            // which is shown instead.
            ++skipped_;
            if (!last) {
                if (style_.color && !set_.IsCodePage()) {
                    // A skipped row still passes the colour of its last character on.
                    const std::size_t kept = collected_.size();
                    RenderColored(row, pendingCarryIn_, next);
                    collected_.resize(kept);
                }
                return;
            }
            if (skipped_ > 1) {
                collected_.append(kSkippedRows).append(lineEnd_);
            }
            skipped_ = 0;
            Render(row, pendingOffset_, pendingCarryIn_, next);
            return;
        }
        if (skipped_ > 0) {
            collected_.append(kSkippedRows).append(lineEnd_);
            skipped_ = 0;
        }
        anyRow_ = true;
        previous_.assign(after);
    }
    Render(row, pendingOffset_, pendingCarryIn_, next);
}

void DumpRowSink::Render(std::string_view row, std::optional<std::uint64_t> offset,
                         std::size_t carryIn, std::string_view next) {
    const std::size_t at = collected_.size();
    if (style_.color) {
        RenderColored(row, carryIn, next);
    } else if (shown_) {
        shown_->StartWithin(carryIn);
        shown_->AppendRow(row, next, collected_);
    } else {
        collected_.append(row);
    }
    if (offset && offsets_.Wide()) {
        std::string high;
        offsets_.AppendHighDigits(*offset, high);
        collected_.insert(at + 1, high);
    }
    collected_.append(lineEnd_);
}

void DumpRowSink::RenderColored(std::string_view row, std::size_t carryIn, std::string_view next) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        collected_.append(row);
        return;
    }
    const std::string_view other = kClassColors[static_cast<int>(ByteClass::Other)];
    // The colour of each byte, and (at kRowBytes) of the bytes a full row carries at its end.
    std::string_view colors[kRowBytes + 1];
    RowCharacterList characters;
    std::size_t count = 0;
    std::size_t carryOut = 0;
    std::size_t blanks = 0;  // the cells at the row's start that the row before showed
    if (set_.IsCodePage()) {
        // A pair's trail takes its lead's class, which is never ASCII.
        const RowPairs paired = PairRow(*bytes, row.size(), carryIn != 0, leads_);
        for (std::size_t c = 0; c < bytes->count; ++c) {
            colors[c] = (paired.pairs.trails >> c & 1U) != 0 ? other : ByteColor(bytes->bytes[c]);
        }
        colors[kRowBytes] = other;
        blanks = carryIn != 0 ? 1 : 0;
        if (shown_) {
            count = CharactersOfRow(set_, row, next, carryIn, characters, carryOut);
        }
    } else {
        count = CharactersOfRow(set_, row, next, carryIn, characters, carryOut);
        blanks = std::min(carryIn, bytes->count);
        for (std::size_t c = 0; c < blanks; ++c) {
            colors[c] = carryColor_.empty() ? other : carryColor_;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view color = CharacterColor(characters[k].codePoint);
            for (std::size_t b = characters[k].byte; b < characters[k].byte + characters[k].cells;
                 ++b) {
                colors[std::min(b, kRowBytes)] = color;
            }
        }
        carryColor_ = carryOut > 0 ? colors[kRowBytes] : std::string_view();
    }

    std::string_view current;
    auto paint = [&](std::string_view color) {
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
    if (shown_) {
        // The characters as the viewer shows them, each in the colour of its first byte; the
        // blanks of a character begun in the row before uncoloured.
        collected_.append(blanks, ' ');
        for (std::size_t k = 0; k < count; ++k) {
            paint(colors[std::min(characters[k].byte, kRowBytes)]);
            AppendShownCharacter(characters[k].codePoint, characters[k].cells, collected_);
        }
    } else {
        // One character per byte, and the bytes a full row carries.
        for (std::size_t cell = kFirstCharacter; cell < row.size(); ++cell) {
            const std::size_t c = cell - kFirstCharacter;
            paint(c < blanks ? std::string_view() : colors[std::min(c, kRowBytes)]);
            collected_.push_back(row[cell]);
        }
    }
    paint({});
}

void DumpRowSink::Finish() {
    if (hasPending_) {
        Resolve({}, true);
    }
    Flush();
    if (shown_ && !style_.autoskip && !style_.color) {
        // The last row, which waited for a row after it.
        std::string last;
        shown_->Finish(last, lineEnd_);
        if (offsets_.Wide()) {
            widened_.clear();
            offsets_.AppendWidened(last, widened_);
            writer_.Write(widened_);
        } else {
            writer_.Write(last);
        }
    }
    writer_.Finish();
}

void DumpRowSink::Flush() {
    if (!collected_.empty()) {
        writer_.Write(collected_);
        collected_.clear();
    }
}

}  // namespace tarvil
