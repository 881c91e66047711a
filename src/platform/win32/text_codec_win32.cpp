/*
 * Decodes single characters with the system's code page tables and reports the character set in
 * force.
 */
#include <windows.h>

#include "platform/text_codec.h"

namespace tarvil::platform {

namespace detail {

std::optional<char32_t> DecodeWithSystemTables(int codePage, const unsigned char* bytes,
                                               std::size_t length) {
    // Windows converts EUC-JP as code page 20932 (51932 only through MLang).
    const UINT system = codePage == 51932 ? 20932 : static_cast<UINT>(codePage);
    // Room for one character: a single UTF-16 unit or a surrogate pair. Longer output makes the
    // call return 0.
    wchar_t wide[2];
    const int n =
        MultiByteToWideChar(system, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                            static_cast<int>(length), wide, 2);
    if (n == 1) {
        return static_cast<char32_t>(wide[0]);
    }
    // D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = U+2000B.
    if (n == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00) {
        return static_cast<char32_t>(0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) +
                                     (static_cast<char32_t>(wide[1]) - 0xDC00));
    }
    // Invalid bytes end here, as do two units that are two separate characters.
    return std::nullopt;
}

}  // namespace detail

bool LocaleCharsetIsUtf8() {
    return false;
}

int SystemAnsiCodePage() {
    return static_cast<int>(GetACP());
}

}  // namespace tarvil::platform
