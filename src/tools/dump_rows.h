#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_list.h"
#include "listing/shown_text.h"
#include "tools/dump_writer.h"

namespace tarvil {

namespace platform {
class File;
}

// How tarvil-dump shows the rows beyond the listing itself.
struct DumpStyle {
    // -a: a run of rows equal to the row before them (bytes and characters, the offset aside)
    // is shown as one line "*", as hexdump -C shows it; the last row of the listing is always
    // shown (alone, when it is the only row of its run).
    bool autoskip = false;
    // --color: each byte's two digits and its character in the colour of its class (NUL, a
    // printable ASCII character, ASCII white space, another ASCII byte, any other byte). In a
    // Windows code page the class is the byte's, a double-byte character's two bytes in the
    // colour of its lead; in another set a character's bytes take the class of the character
    // they make (UTF-16's 41 00 is a printable ASCII character).
    bool color = false;
    // The rows as the viewer shows them (ShownText), in UTF-8, each ending in LF, for a terminal
    // that reads UTF-8; otherwise the listing's own bytes, each row ending in CR LF.
    bool shown = false;
};

// The class colours, as SGR sequences: NUL bright black, printable ASCII cyan, white space
// green, other ASCII magenta, other bytes yellow; kColorOff ends a colour.
inline constexpr std::string_view kColorOff = "\033[0m";
[[nodiscard]] std::string_view ByteColor(unsigned char value) noexcept;
// The colour of a character that is no Windows code page's: its code point's class, a code point
// past U+007F (or the replacement character) of the class of other bytes.
[[nodiscard]] std::string_view CharacterColor(char32_t codePoint) noexcept;

// The full offsets of a listing's rows and the width of their offset field. The formatter writes
// each row's offset in eight digits, the low 32 bits; the rows come in order, so a row whose low
// bits are below the row before's has passed the next multiple of 4 GiB. The field is as wide
// as the file's last offset needs (eight digits at least), the same for every row of a file
// whose size is known when the rows begin; a row whose offset needs more digits (a stream past
// 4 GiB, a file that grew) has as many as it needs.
class OffsetField {
public:
    // The rows begin at `offset`, of a file of `size` bytes where known.
    void Start(std::uint64_t offset, std::optional<std::uint64_t> size) noexcept;
    // The full offset of the next row, whose offset field holds `low`.
    [[nodiscard]] std::uint64_t Next(std::uint32_t low) noexcept;
    // Whether some row so far, or any row at all, may need more than eight digits.
    [[nodiscard]] bool Wide() const noexcept { return wide_; }
    // The digits that go before the eight of the row at `offset` (none for eight).
    void AppendHighDigits(std::uint64_t offset, std::string& out) const;
    // Notes the rows of `rows` (whole rows, each followed by CR LF) without widening them;
    // returns false, noting nothing, where one of them would need widening.
    [[nodiscard]] bool PassNarrow(std::string_view rows) noexcept;
    // Appends `lines` (each followed by a line end ending in LF) to `out`, each row among them
    // widened to its width.
    void AppendWidened(std::string_view lines, std::string& out);

private:
    std::uint64_t high_ = 0;  // the high 32 bits of the last row's offset
    std::uint32_t lastLow_ = 0;
    int minDigits_ = 8;
    bool wide_ = false;
};

// The low 32 bits that the offset field of `line` holds, when it is a listing row's.
[[nodiscard]] std::optional<std::uint32_t> RowOffsetField(std::string_view line) noexcept;

// The rows of a listing on their way to tarvil-dump's output, shown in a DumpStyle (in `set`,
// which must outlive the sink) and written by a DumpWriter, on a thread of their own. Throws
// OsError.
class DumpRowSink final : public RowSink {
public:
    DumpRowSink(platform::File& output, DumpStyle style, const CharacterSet& set);

    void Start(const RowsStart& start) override;
    void WriteRows(std::string_view rows) override;
    // In the plain style the list's buffer itself goes to the writer.
    std::unique_ptr<char[]> TakeBuffer(std::unique_ptr<char[]> buffer, std::size_t size,
                                       std::size_t capacity) override;
    // The listing is complete: the row held back for the row after it is shown, and everything
    // collected is written.
    void Finish();

private:
    // The rows shown one by one (for -a and --color): each is held until the next comes.
    void TakeRow(std::string_view row);
    void Resolve(std::string_view next, bool last);
    void Render(std::string_view row, std::optional<std::uint64_t> offset, std::size_t carryIn,
                std::string_view next);
    void RenderColored(std::string_view row, std::size_t carryIn, std::string_view next);
    // How many of the next row's first bytes belong to the last character of `row`.
    [[nodiscard]] std::size_t CarryOut(std::string_view row) const noexcept;
    void Flush();
    // Hands `rows` (whole rows, CR LF after each) to the writer, shown and widened as asked.
    void Emit(std::string_view rows);

    DumpWriter writer_;
    DumpStyle style_;
    const CharacterSet& set_;
    const LeadByteSet& leads_;
    std::string_view lineEnd_;
    std::optional<ShownText> shown_;
    OffsetField offsets_;
    std::string collected_;
    std::string widened_;
    // The row held back, its full offset and the blanks it starts with; the blanks of the row
    // after it.
    std::string pending_;
    bool hasPending_ = false;
    std::optional<std::uint64_t> pendingOffset_;
    std::size_t pendingCarryIn_ = 0;
    std::size_t carryIn_ = 0;
    // For -a: the row shown last (its text after the offset), and how many rows equal to it
    // have been skipped since.
    std::string previous_;
    std::size_t skipped_ = 0;
    bool anyRow_ = false;
    // For --color in a set that is no code page: the colour of the character whose bytes the
    // next row begins with.
    std::string_view carryColor_;
};

}  // namespace tarvil
