/*
 * Converts code points to UTF-8 and UTF-8 text to UTF-16, adding to what the caller's string
 * already holds. The encoding itself is done by the header's inline writers, which return the end
 * of what they wrote. Malformed input is no error here: the decoder puts U+FFFD for it and reads
 * on.
 */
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

void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    const std::size_t start = out.size();
    // At most one unit a byte.
    out.resize(start + n);
    char16_t* o = out.data() + start;
    std::size_t i = 0;
    while (i < n) {
        const unsigned b = p[i];
        if (b < 0x80) {
            *o++ = static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // The lead byte fixes the length and the second byte's range, which rules out overlong
        // forms, surrogates and code points past U+10FFFF.
        std::size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        // Keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
        char32_t c = b & (0x7FU >> length);
        bool valid = length > 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned next = p[i + k];
            valid = next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF);
            c = c << 6 | (next & 0x3F);
        }
        // Just one byte is passed over, so the next one is tried as a lead: E2 82 41 gives U+FFFD
        // twice, then "A".
        if (!valid) {
            *o++ = u'\uFFFD';
            ++i;
            continue;
        }
        o = PutUtf16(c, o);
        i += length;
    }
    // Cuts off the units reserved but not used, as a sequence of several bytes gives fewer units
    // than bytes.
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string_view Utf8SequenceAt(std::string_view text, std::size_t i) {
    // The byte at i is taken without a look at its value; an i past the text's end makes substr
    // throw.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return text.substr(i, end - i);
}

}  // namespace tarvil
