#include <libintl.h>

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
    return languages;
}

void UseMessageCatalogue(MessageEncoding encoding) noexcept {
    try {
        // The character set too: gettext converts the messages into it, and under "C" it is
        // ASCII, where every letter of the translations would be lost.
        if (std::setlocale(LC_MESSAGES, "") == nullptr || std::setlocale(LC_CTYPE, "") == nullptr) {
            return;
        }
        if (MessageLanguages().empty()) {
            return;
        }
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
