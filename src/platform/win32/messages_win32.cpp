#include "platform/messages.h"

namespace tarvil::platform {

// The Windows build speaks English: it ships no catalogue (docs/platform-choices.md).

void UseMessageCatalogue(MessageEncoding /*encoding*/) noexcept {}

std::vector<std::string> MessageLanguages() {
    return {};
}

bool RunFromBuildFolder() {
    return false;
}

std::string MessageCatalogueFolder() {
    return {};
}

std::string Translate(const char* message) {
    return message;
}

}  // namespace tarvil::platform
