/*
 * Turns listing rows into UTF-16 console text, one row at a time, carrying the pair state from
 * each row to the next, also across calls.
 */
#include "tools/console_rows.h"

#include "listing/row_layout.h"
#include "text/unicode.h"
#include "view/row_characters.h"

namespace tarvil {

void ConsoleRows::Decode(std::string_view bytes, std::u16string& text) {
    if (!decoder_) {
        decoder_.emplace(codePage_);
    }
    const CodePageDecoder& decoder = *decoder_;
    text.reserve(text.size() + bytes.size() + bytes.size() / 4);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find(kRowEnd);
        const std::string_view row = bytes.substr(0, end);
        const RowCharacters characters(row, trail_, decoder.LeadBytes());
        // Set before the loop can end, so the next call starts with the right pairing.
        trail_ = characters.OpensPair();
        DecodeRow(decoder, row, characters, 0, row.size(),
                  [&text](char32_t c, std::size_t, int) { AppendUtf16(c, text); });
        // An unfinished row gets no line end of its own.
        if (end == std::string_view::npos) {
            break;
        }
        text.append(u"\r\n");
        bytes.remove_prefix(end + kRowEnd.size());
    }
}

}  // namespace tarvil
