/*
 * Turns UTF-8 arguments and settings into the two wide-character texts that CreateProcessW takes,
 * and finds programs that lie in the test program's own folder. The command line is quoted
 * argument by argument in UTF-8 and converted once as a whole. The environment block is a copy of
 * this process's variables without those that the settings name, followed by the settings
 * themselves. Names are compared in upper case, since Windows ignores case in them.
 */
#include "process_win32.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cwchar>

#include "platform/environment.h"
#include "platform/win32/wide_text.h"

namespace tarvil::test {

std::string QuoteArgument(const std::string& argument) {
    // An empty argument has to be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        return argument;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    // Backslashes are held back until the next character shows their meaning: a\"b becomes
    // "a\\\"b", with 1 * 2 + 1 backslashes.
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double before a quote, which takes one of its own.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::wstring CommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string line = QuoteArgument(program);
    for (const std::string& arg : args) {
        line += ' ' + QuoteArgument(arg);
    }
    return platform::WideFromUtf8(line);
}

std::string SettingName(const std::string& setting) {
    // The search starts at 1 because Windows keeps entries such as "=C:=C:\dir", whose names begin
    // with '='.
    std::string name = setting.substr(0, setting.find('=', 1));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return name;
}

std::wstring EnvironmentBlock(const std::vector<std::string>& settings) {
    std::vector<std::string> names;
    names.reserve(settings.size());
    for (const std::string& setting : settings) {
        names.push_back(SettingName(setting));
    }
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        if (std::find(names.begin(), names.end(), SettingName(platform::Utf8FromWide(entry))) ==
            names.end()) {
            block.append(entry).push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(strings);
    for (const std::string& setting : settings) {
        block.append(platform::WideFromUtf8(setting)).push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

std::string ProgramBesideThisOne(const std::string& name) {
    const std::string self = platform::ProgramFilePath();
    return self.substr(0, self.find_last_of('\\') + 1) + name;
}

}  // namespace tarvil::test
