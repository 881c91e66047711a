/*
 * Builds the About texts by starting from placeholders and overwriting each one that the program
 * file's version block supplies. The block is read whole, its translation entry names the string
 * table, and the strings are then looked up under that table's prefix. Any early failure returns
 * what has been gathered so far.
 */
#include "shell/version_info.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/messages.h"
#include "platform/version_resource.h"
#include "text/fill_in.h"

namespace tarvil {

namespace {

// A string value of the block: the text up to its terminating NUL, never past its length.
std::optional<std::string> QueryString(const void* block, const std::string& path) {
    const std::optional<std::string_view> value = platform::QueryVersionValue(block, path);
    if (!value) {
        return std::nullopt;
    }
    // Without a NUL, find gives npos and substr keeps the whole value. The copy matters: the block
    // is freed when ReadAboutTexts returns.
    return std::string(value->substr(0, value->find('\0')));
}

}  // namespace

AboutTexts PlaceholderAboutTexts() {
    return {"About", "Who am I", "Version 1.0.0.0", "Copyright (C) Tarvil developers"};
}

AboutTexts ReadAboutTexts(const std::string& programPath, const std::string& title) {
    AboutTexts texts = PlaceholderAboutTexts();
    // Set before the block is read, so the caption carries the title even when every later step
    // fails.
    texts.caption = FillIn(platform::Translate("About %1"), {title});
    const std::uint32_t size = platform::VersionInfoSize(programPath);
    if (size == 0) {
        return texts;
    }
    auto block = std::make_unique<char[]>(size);  // zero-filled
    if (!platform::ReadVersionInfo(programPath, size, block.get())) {
        return texts;
    }
    const std::optional<std::string_view> translation =
        platform::QueryVersionValue(block.get(), "VarFileInfo\\Translation");
    // One translation entry is four bytes, a 16-bit language and a 16-bit code page; just the
    // first entry is used.
    if (!translation || translation->size() < 4) {
        return texts;
    }
    const auto* entry = reinterpret_cast<const unsigned char*>(translation->data());
    // Both numbers are stored low byte first: 09 04 E4 04 gives 0409 and 04E4, hence the prefix
    // "StringFileInfo\040904E4\". That is 24 characters, well within the buffer.
    const unsigned language = entry[0] | (unsigned{entry[1]} << 8);
    const unsigned codePage = entry[2] | (unsigned{entry[3]} << 8);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "StringFileInfo\\%04X%04X\\", language, codePage);

    if (auto value = QueryString(block.get(), prefix + std::string("ProductName"))) {
        texts.productName = *value;
    }
    if (auto product = QueryString(block.get(), prefix + std::string("ProductVersion"))) {
        texts.version = FillIn(platform::Translate("Version %1"), {*product});
        if (auto file = QueryString(block.get(), prefix + std::string("FileVersion"))) {
            texts.version += " (" + *file + ")";
        }
    }
    if (auto value = QueryString(block.get(), prefix + std::string("LegalCopyright"))) {
        texts.copyright = *value;
    }
    return texts;
}

}  // namespace tarvil
