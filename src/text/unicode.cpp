#include "text/unicode.h"

namespace tarvil {

void AppendUtf8(char32_t c, std::string& out) {
    char bytes[4];
    out.append(bytes, PutUtf8(c, bytes));
}

std::string Utf8(char32_t c) {
    std::string out;
    AppendUtf8(c, out);
    return out;
}

std::string_view Utf8SequenceAt(std::string_view text, std::size_t i) {
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return text.substr(i, end - i);
}

}  // namespace tarvil
