#include <libintl.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/messages.h"

namespace tarvil::platform {

namespace {

constexpr const char* kDomain = "tarvil";

// Set once the catalogue is open and a language is asked for; read by every Translate.
std::atomic<bool> translating{false};

std::string ProgramFolder() {
    std::string path = ProgramFilePath();
    path.erase(path.find_last_of('/') + 1);
    return path;
}

// "ja_JP.UTF-8@modifier" without its character set and modifier.
std::string LanguageOfLocale(std::string_view name) {
    return std::string(name.substr(0, name.find_first_of(".@")));
}

bool IsPlainLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

bool RunFromBuildFolder() {
    try {
        return FileExists(ProgramFolder() + "CMakeCache.txt");
    } catch (...) {
        return false;
    }
}

std::string MessageCatalogueFolder() {
    const std::string folder = ProgramFolder();
    return RunFromBuildFolder() ? folder + "locale/" : folder + "../share/locale/";
}

std::vector<std::string> MessageLanguages() {
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    if (locale == nullptr || IsPlainLocale(locale)) {
        return {};
    }
    std::vector<std::string> languages;
    if (const std::optional<std::string> list = EnvironmentValue("LANGUAGE")) {
        std::string_view rest = *list;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find(':'), rest.size());
            if (end > 0 && !IsPlainLocale(rest.substr(0, end))) {
                languages.push_back(LanguageOfLocale(rest.substr(0, end)));
            }
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    if (languages.empty()) {
        languages.push_back(LanguageOfLocale(locale));
    }
    // Where Chinese is written as in Taiwan or in China, the catalogue of that script follows,
    // as Hong Kong's and Singapore's desktops do.
    std::vector<std::string> withScripts;
    for (const std::string& language : languages) {
        withScripts.push_back(language);
        const bool traditional = language == "zh_HK" || language == "zh_MO";
        const bool simplified = language == "zh_SG";
        if (traditional || simplified) {
            withScripts.emplace_back(traditional ? "zh_TW" : "zh_CN");
        }
    }
    std::vector<std::string> unique;
    for (std::string& language : withScripts) {
        if (std::find(unique.begin(), unique.end(), language) == unique.end()) {
            unique.push_back(std::move(language));
        }
    }
    return unique;
}

void UseMessageCatalogue(MessageEncoding encoding) noexcept {
    try {
        // The character set too: gettext converts the messages into it, and under "C" it is
        // ASCII, where every letter of the translations would be lost.
        if (std::setlocale(LC_MESSAGES, "") == nullptr || std::setlocale(LC_CTYPE, "") == nullptr) {
            return;
        }
        const std::vector<std::string> languages = MessageLanguages();
        if (languages.empty()) {
            return;
        }
        // gettext is given the same list, the scripts' catalogues included.
        std::string list;
        for (const std::string& language : languages) {
            list += (list.empty() ? "" : ":") + language;
        }
        ::setenv("LANGUAGE", list.c_str(), 1);
        if (::bindtextdomain(kDomain, MessageCatalogueFolder().c_str()) == nullptr) {
            return;
        }
        if (encoding == MessageEncoding::kUtf8 &&
            ::bind_textdomain_codeset(kDomain, "UTF-8") == nullptr) {
            return;
        }
        translating.store(true);
    } catch (...) {
        // The messages stay English.
    }
}

std::string Translate(const char* message) {
    if (!translating.load(std::memory_order_relaxed) || *message == '\0') {
        return message;
    }
    return ::dgettext(kDomain, message);
}

}  // namespace tarvil::platform
