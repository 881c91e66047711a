#include <windows.h>

#include "platform/text_codec.h"

namespace tarvil::platform {

bool DecodeCodePageCharacter(int codePage, const unsigned char* bytes, std::size_t length,
                             char32_t& out) {
    wchar_t wide[2];
    int n = MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS,
                                reinterpret_cast<const char*>(bytes), static_cast<int>(length),
                                wide, 2);
    if (n == 1) {
        out = wide[0];
        return true;
    }
    if (n == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00) {
        out = 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) + (wide[1] - 0xDC00);
        return true;
    }
    return false;
}

int SystemAnsiCodePage() {
    return static_cast<int>(GetACP());
}

}  // namespace tarvil::platform
