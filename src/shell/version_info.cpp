#include "shell/version_info.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/version_resource.h"

namespace tarvil {

namespace {

// A string value of the block: the text up to its terminating NUL, never past its length.
bool QueryString(const void* block, const std::string& path, std::string& out) {
    const void* value = nullptr;
    std::uint32_t length = 0;
    if (!platform::VerQueryValue(block, path, value, length) || value == nullptr) {
        return false;
    }
    const char* text = static_cast<const char*>(value);
    out.assign(text, strnlen(text, length));
    return true;
}

}  // namespace

AboutTexts PlaceholderAboutTexts() {
    return {"About", "Who am I", "Version 1.0.0.0", "Copyright (C) Tarvil developers"};
}

AboutTexts ReadAboutTexts(const std::string& programPath, const std::string& title) {
    AboutTexts texts = PlaceholderAboutTexts();
    texts.caption = "About " + title;
    const std::uint32_t size = platform::GetFileVersionInfoSize(programPath);
    if (size == 0) {
        return texts;
    }
    auto block = std::make_unique<char[]>(size);  // zero-filled
    if (!platform::GetFileVersionInfo(programPath, size, block.get())) {
        return texts;
    }
    const void* translation = nullptr;
    std::uint32_t length = 0;
    if (!platform::VerQueryValue(block.get(), "VarFileInfo\\Translation", translation, length) ||
        length < 4) {
        return texts;
    }
    const auto* entry = static_cast<const unsigned char*>(translation);
    const unsigned language = entry[0] | (unsigned{entry[1]} << 8);
    const unsigned codePage = entry[2] | (unsigned{entry[3]} << 8);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "StringFileInfo\\%04X%04X\\", language, codePage);

    std::string value;
    if (QueryString(block.get(), prefix + std::string("ProductName"), value)) {
        texts.productName = value;
    }
    if (QueryString(block.get(), prefix + std::string("ProductVersion"), value)) {
        texts.version = "Version " + value;
        if (QueryString(block.get(), prefix + std::string("FileVersion"), value)) {
            texts.version += " (" + value + ")";
        }
    }
    if (QueryString(block.get(), prefix + std::string("LegalCopyright"), value)) {
        texts.copyright = value;
    }
    return texts;
}

}  // namespace tarvil
