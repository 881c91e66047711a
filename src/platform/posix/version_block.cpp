/*
 * Packs key and value pairs into one flat byte string and looks values up in it again.
 * BuildVersionBlock writes a 12-byte header followed by the entries; FindVersionValue walks them
 * in the same order and checks each step against the length that VersionBlockSize reads from the
 * header. Numbers are split and joined byte by byte, so the layout doesn't depend on the
 * processor's byte order.
 */
#include "platform/posix/version_block.h"

#include <cctype>
#include <cstring>

namespace tarvil::platform {

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint32_t GetLittleEndian(const char* in, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // Through unsigned char first: where char is signed, a byte of 0x80 or more would be
        // sign-extended and set all the higher bits.
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    }
    return value;
}

std::string_view WithoutLeadingBackslash(std::string_view path) {
    return !path.empty() && path.front() == '\\' ? path.substr(1) : path;
}

bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string BuildVersionBlock(const VersionEntries& entries) {
    std::string block = "TVLV";
    PutLittleEndian(block, 0, 4);  // the length, filled in below
    PutLittleEndian(block, static_cast<std::uint32_t>(entries.size()), 4);
    for (const auto& [key, value] : entries) {
        const std::string_view k = WithoutLeadingBackslash(key);
        PutLittleEndian(block, static_cast<std::uint32_t>(k.size()), 2);
        block.append(k);
        PutLittleEndian(block, static_cast<std::uint32_t>(value.size()), 4);
        block.append(value);
    }
    // The length counts the header too: a single entry with key "A" and value "xy" gives 12 + 2 +
    // 1 + 4 + 2 = 21.
    const auto size = static_cast<std::uint32_t>(block.size());
    for (int i = 0; i < 4; ++i) {
        block[4 + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    return block;
}

std::uint32_t VersionBlockSize(const char* block) {
    if (block == nullptr || std::memcmp(block, "TVLV", 4) != 0) {
        return 0;
    }
    return GetLittleEndian(block + 4, 4);
}

// The view returned points into `block`, which must outlive it. Where a key occurs twice, the
// first entry wins.
std::optional<std::string_view> FindVersionValue(const char* block, std::string_view subBlock) {
    const std::size_t size = VersionBlockSize(block);
    if (size < 12) {
        return std::nullopt;
    }
    const std::string_view wanted = WithoutLeadingBackslash(subBlock);
    const std::uint32_t count = GetLittleEndian(block + 8, 4);
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 2 > size) {
            return std::nullopt;
        }
        const std::size_t keyLength = GetLittleEndian(block + at, 2);
        at += 2;
        if (at + keyLength + 4 > size) {
            return std::nullopt;
        }
        const std::string_view key(block + at, keyLength);
        at += keyLength;
        const std::size_t valueLength = GetLittleEndian(block + at, 4);
        at += 4;
        // The check above keeps `at` within `size`, so this subtraction can't wrap; adding a
        // length near 4 GiB could, where size_t has 32 bits.
        if (valueLength > size - at) {
            return std::nullopt;
        }
        if (SameKey(key, wanted)) {
            return std::string_view(block + at, valueLength);
        }
        at += valueLength;
    }
    return std::nullopt;
}

}  // namespace tarvil::platform
