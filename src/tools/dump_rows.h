#pragma once

#include <optional>
#include <string>
#include <string_view>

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
    // printable ASCII character, ASCII white space, another ASCII byte, any other byte), a
    // double-byte character's two bytes in the colour of its lead.
    bool color = false;
    // -e of a set that is no Windows code page, where the locale reads UTF-8: the rows as the
    // viewer shows them, in UTF-8, each ending in LF (ShownText); not coloured. Null: the
    // listing's own bytes.
    const CharacterSet* shownIn = nullptr;
};

// The class colours, as SGR sequences: NUL bright black, printable ASCII cyan, white space
// green, other ASCII magenta, other bytes yellow; kColorOff ends a colour.
inline constexpr std::string_view kColorOff = "\033[0m";
[[nodiscard]] std::string_view ByteColor(unsigned char value) noexcept;

// The rows of a listing on their way to tarvil-dump's output, shown in a DumpStyle and written
// by a DumpWriter, on a thread of their own. Throws OsError.
class DumpRowSink final : public RowSink {
public:
    DumpRowSink(platform::File& output, DumpStyle style, const LeadByteSet& leads);

    void WriteRows(std::string_view rows) override;
    // In the plain style the list's buffer itself goes to the writer.
    std::unique_ptr<char[]> TakeBuffer(std::unique_ptr<char[]> buffer, std::size_t size,
                                       std::size_t capacity) override;
    // The listing is complete: an autoskipped run's last row is shown, and everything collected
    // is written.
    void Finish();

private:
    void TakeRow(std::string_view row);
    void Show(std::string_view row);
    void ShowColored(std::string_view row);
    void Flush();
    // Hands `text` (whole rows) to the writer, as shown where they are shown.
    void Emit(std::string_view text);

    DumpWriter writer_;
    std::optional<ShownText> shown_;
    DumpStyle style_;
    const LeadByteSet& leads_;
    std::string collected_;
    // For -a: the row before (its text after the offset), how many rows equal to it have been
    // skipped since, and the last of them.
    std::string previous_;
    std::size_t skipped_ = 0;
    bool anyRow_ = false;
    std::string lastSkipped_;
    bool lastSkippedStartsWithTrail_ = false;
    // For --color: the next row begins with the trail of a pair begun in the row before.
    bool nextStartsWithTrail_ = false;
};

}  // namespace tarvil
