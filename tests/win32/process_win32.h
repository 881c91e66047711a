#pragma once

#include <string>
#include <vector>

// Starting programs from the Windows tests: command lines and environment blocks in UTF-16, made
// from UTF-8 text, for CreateProcessW.

namespace tarvil::test {

// One argument of a command line, quoted as the C run-time library and CommandLineToArgvW split
// command lines.
[[nodiscard]] std::string QuoteArgument(const std::string& argument);
// `program` and `args`, each quoted, as one command line.
[[nodiscard]] std::wstring CommandLine(const std::string& program,
                                       const std::vector<std::string>& args);
// This process's environment with `settings` (NAME=VALUE) in place of the variables they name,
// for CreateProcessW with CREATE_UNICODE_ENVIRONMENT.
[[nodiscard]] std::wstring EnvironmentBlock(const std::vector<std::string>& settings);
// The name of a NAME=VALUE setting, in upper case.
[[nodiscard]] std::string SettingName(const std::string& setting);

// The program `name` (tarvil-dump.exe) beside this test program.
[[nodiscard]] std::string ProgramBesideThisOne(const std::string& name);

}  // namespace tarvil::test
