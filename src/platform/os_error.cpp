#include "platform/os_error.h"

namespace tarvil::platform {

OsError::OsError(int code, std::string_view operation, std::string_view path)
    : std::system_error(code, std::system_category()),
      operation_(operation),
      path_(path),
      message_("cannot " + operation_ + " " + path_ + ": " + ErrorText(code) + " (error " +
               std::to_string(code) + ")") {}

void ThrowLastError(std::string_view operation, std::string_view path) {
    throw OsError(LastErrorCode(), operation, path);
}

}  // namespace tarvil::platform
