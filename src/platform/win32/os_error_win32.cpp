/*
 * Maps the program's own error conditions to Windows error codes, and turns such codes into
 * message text. Codes travel as plain int, so the caller keeps one type, and become DWORD again
 * just for the system call.
 */
#include <windows.h>

#include <memory>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

int SystemErrorCode(ErrorCondition condition) noexcept {
    switch (condition) {
        case ErrorCondition::NameTaken:
            return ERROR_FILE_EXISTS;
        case ErrorCondition::AccessDenied:
            return ERROR_ACCESS_DENIED;
        case ErrorCondition::NotFound:
            return ERROR_FILE_NOT_FOUND;
        case ErrorCondition::IsAFolder:
            return ERROR_DIRECTORY;
        case ErrorCondition::DiskFull:
            return ERROR_DISK_FULL;
        case ErrorCondition::InputOutput:
            return ERROR_IO_DEVICE;
        case ErrorCondition::Interrupted:
            return ERROR_OPERATION_ABORTED;
        case ErrorCondition::BrokenPipe:
            // A write to a pipe whose reading end has closed fails with this code;
            // ERROR_BROKEN_PIPE is what a reader gets.
            return ERROR_NO_DATA;
        case ErrorCondition::BadHandle:
            return ERROR_INVALID_HANDLE;
    }
    // Reached just by a value outside the enumerators, since each case returns.
    return ERROR_IO_DEVICE;
}

std::string ErrorText(int code) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocated the buffer, so LocalFree must release it, also when the conversion
    // below throws. After a failed call the pointer is still null and nothing is freed.
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(text, &LocalFree);
    std::string message = length != 0 ? Utf8FromWide(std::wstring_view(text, length))
                                      : "error " + std::to_string(code);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", ready to stand inside a longer message.
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Call it straight after the failed call, as a later system call on the thread may overwrite the
// value.
int LastErrorCode() noexcept {
    return static_cast<int>(GetLastError());
}

}  // namespace tarvil::platform
