#include "platform/text_codec.h"

namespace tarvil::platform {

std::optional<char32_t> DecodeCodePageCharacter(int codePage, const unsigned char* bytes,
                                                std::size_t length) {
    const std::optional<char32_t> decoded = detail::DecodeWithSystemTables(codePage, bytes, length);
    if (!decoded) {
        return decoded;
    }
    // Windows fills the holes of its single-byte pages with the C1 control of the same value,
    // where iconv reports no character.
    if (length == 1 && bytes[0] >= 0x80 && bytes[0] <= 0x9F && *decoded == bytes[0]) {
        return std::nullopt;
    }
    // The user-defined ranges of the double-byte pages: Windows maps all of them into the
    // Private Use Area, iconv only those of 932.
    if (*decoded >= 0xE000 && *decoded <= 0xF8FF) {
        return std::nullopt;
    }
    return decoded;
}

}  // namespace tarvil::platform
