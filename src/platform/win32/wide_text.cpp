#include "platform/win32/wide_text.h"

#include <windows.h>

#include "text/unicode.h"

namespace tarvil::platform {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

void AppendWide(char32_t code, std::wstring& out) {
    char16_t units[2];
    const char16_t* end = PutUtf16(code, units);
    for (const char16_t* unit = units; unit != end; ++unit) {
        out.push_back(static_cast<wchar_t>(*unit));
    }
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A path that names its drive and folder from the root (C:\...), or a share (\\server\...).
bool IsFullPath(std::wstring_view path) {
    const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    return drive || StartsWith(path, L"\\\\");
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // The sequence's length, the lead byte's bits, and the range of the second byte that keeps
        // it the shortest form of a code point up to U+10FFFF. ED A0-BF (the surrogates) is let
        // through, for the names that carry one.
        std::size_t length = 0;
        char32_t code = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0FU;
            low = lead == 0xE0 ? 0xA0 : 0x80;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07U;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        // A byte that starts no sequence, or a sequence cut short, is one replacement character;
        // the bytes after the cut are read afresh.
        std::size_t taken = 1;
        bool whole = length != 0;
        for (; whole && taken < length; ++taken) {
            const unsigned char next = i + taken < size ? bytes[i + taken] : 0;
            const bool fits = taken == 1 ? next >= low && next <= high : IsContinuation(next);
            if (!fits) {
                whole = false;
                break;
            }
            code = (code << 6) | (next & 0x3FU);
        }
        AppendWide(whole ? code : U'\uFFFD', out);
        i += taken;
    }
    return out;
}

std::string Utf8FromWide(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            code = kFirstSupplementary + ((code - 0xD800) << 10) +
                   (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(code, out);  // a lone surrogate in three bytes
    }
    return out;
}

std::wstring SystemPath(std::string_view path) {
    std::wstring wide = WideFromUtf8(path);
    if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\") ||
        (wide.size() < kLongPathLength && IsFullPath(wide))) {
        return wide;
    }
    // A relative path is long when the current directory makes it so. GetFullPathNameW itself
    // takes paths of any length.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return wide;  // the call that follows says what is wrong with it
    }
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) {
        return wide;
    }
    full.resize(length);
    if (full.size() < kLongPathLength || StartsWith(full, L"\\\\.\\") ||
        StartsWith(full, L"\\\\?\\")) {
        return wide;
    }
    if (StartsWith(full, L"\\\\")) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

std::string AnsiFromUtf8(std::string_view text) {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        return std::string(text);
    }
    const std::wstring wide = WideFromUtf8(text);
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, "?", nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), length,
                            "?", nullptr);
    }
    return out;
}

}  // namespace tarvil::platform
