/*
 * Gives the tests their Windows surroundings: scratch folders deleted with their object,
 * environment and current-directory changes undone in a destructor, and helpers for paths,
 * listings and file contents. Text comes in and goes out as UTF-8 and is converted right at the
 * wide Win32 calls. The setting objects save the old value before they change anything, so nested
 * ones must end in reverse order, as locals do. The root for scratch folders is looked up once and
 * shared by the whole process.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "test_support_win32.h"

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/win32/wide_text.h"
#include "test_support.h"

namespace tarvil::test {

namespace {

// The system's temporary folder as it was when the first scratch folder was made: tests point
// TEMP at scratch folders of their own.
const std::string& ScratchRoot() {
    static const std::string root = [] {
        wchar_t buffer[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
        // On success the result is the length without the terminator; a result beyond the buffer
        // is the size that would have been needed.
        if (length == 0 || length > MAX_PATH) {
            throw std::runtime_error("GetTempPathW failed");
        }
        return platform::Utf8FromWide(std::wstring_view(buffer, length));  // ends in a backslash
    }();
    return root;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The process id keeps test programs running at once apart, the serial the folders within
        // one. The serial also grows after a failed attempt, so if process 40 finds
        // "tarvil-test-40-1" left over, it goes on to "tarvil-test-40-2".
        const std::string path = ScratchRoot() + "tarvil-test-" +
                                 std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++serial);
        // Fails for a name that exists, so success means the folder is new and belongs to this
        // object alone.
        if (CreateDirectoryW(platform::WideFromUtf8(path).c_str(), nullptr)) {
            path_ = FsPath(path);
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder in " + ScratchRoot());
}

namespace {

// Deletes the folder `path` (in the long form) and everything in it, read-only files included;
// std::filesystem does not reach paths longer than MAX_PATH.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two would recurse into the same folder again or climb out of the
            // tree.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring entry = path + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(entry);
            } else {
                // DeleteFileW refuses a file with the read-only attribute, so that is cleared
                // first.
                SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(entry.c_str());
            }
        } while (FindNextFileW(search, &found));
        // The search holds the folder open, so it is closed before the folder itself is removed.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

ScratchFolder::~ScratchFolder() {
    RemoveTree(L"\\\\?\\" + path_.wstring());
}

bool CanBecomeNobody() {
    return false;
}

void RunAsOrdinaryUser(const std::function<void()>& body) {
    // Under Wine the whole test program runs as an ordinary user already.
    body();
}

void GiveToNobody(const std::filesystem::path&) {}

// Keeps the pointer `name` rather than a copy: the string must outlive the object, as a literal
// does.
EnvironmentSetting::EnvironmentSetting(const char* name, const std::optional<std::string>& value)
    : name_(name), saved_(platform::EnvironmentValue(name)) {
    Set(value);
}

EnvironmentSetting::~EnvironmentSetting() {
    Set(saved_);
}

void EnvironmentSetting::Set(const std::optional<std::string>& value) {
    SetEnvironmentVariableW(platform::WideFromUtf8(name_).c_str(),
                            value ? platform::WideFromUtf8(*value).c_str() : nullptr);
}

CurrentDirectorySetting::CurrentDirectorySetting(const std::string& folder)
    : saved_(platform::CurrentDirectory()) {
    // When this throws, the destructor does not run, and nothing needs undoing as the directory
    // has not changed.
    if (!SetCurrentDirectoryW(platform::WideFromUtf8(folder).c_str())) {
        throw std::runtime_error("cannot make " + folder + " the current directory");
    }
}

CurrentDirectorySetting::~CurrentDirectorySetting() {
    SetCurrentDirectoryW(platform::WideFromUtf8(saved_).c_str());
}

std::string PathOfLength(const std::string& start, std::size_t length, const std::string& letter) {
    std::wstring path = platform::WideFromUtf8(start);
    const std::wstring mark = platform::WideFromUtf8(letter);
    wchar_t c = L'a';
    while (path.size() < length) {
        // Without a letter, the length so far picks one, so neighbouring folders differ: after
        // "C:\data" (7 units) come nine "h", then at 17 nine "r", then at 27 nine "b".
        c = mark.empty() ? static_cast<wchar_t>(L'a' + path.size() % 26) : mark.front();
        path += L'\\' + std::wstring(9, c);
    }
    path.resize(length);
    // The cut can fall right after a separator: "C:\data" cut at 18 units would end in "\", which
    // becomes the letter of the folder cut away.
    if (path.back() == L'\\') {
        path.back() = c;
    }
    return platform::Utf8FromWide(path);
}

std::string InFolder(const std::string& folder, const std::string& name,
                     const std::string& suffix) {
    std::string path = folder;
    path.append("\\").append(name).append(suffix);
    return path;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = platform::SystemPath(folder + "\\*");
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A folder that cannot be searched gives the same empty list as one without entries.
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(platform::Utf8FromWide(name));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadThroughPlatform(const std::string& path) {
    platform::File file = platform::File::OpenForReading(path);
    std::string content(static_cast<std::size_t>(file.Size()), '\0');
    // Keeps just the bytes that were really read, should they be fewer than the size announced.
    content.resize(file.Read(content.data(), content.size()));
    return content;
}

void SetReadOnly(const std::string& path) {
    if (!SetFileAttributesW(platform::SystemPath(path).c_str(), FILE_ATTRIBUTE_READONLY)) {
        throw std::runtime_error("cannot make " + path + " read-only");
    }
}

}  // namespace tarvil::test
