// The Send To shortcut on Windows: the folder from the shell, and the .lnk that the shell's link
// object writes, read back through the same object.

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "shell/send_to.h"
#include "test_support.h"

namespace tarvil {
namespace {

// The fields of a shortcut file, as the shell reads them back.
struct ShortcutRead {
    std::string target;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
};

// Owns one COM reference and gives it back on destruction. Copying is ruled out because two owners
// would release the same reference twice.
template <class Interface>
class ComPointer {
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Interface* operator->() const { return pointer_; }
    // For calls that return an interface through a void**. It writes over the pointer without
    // releasing what was there, so it is meant for a pointer that is still null.
    void** Out() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

// Turns a failed HRESULT into an exception that names the call, so a broken step ends the test
// there and the steps after it do not work on an empty object.
void Check(HRESULT result, const char* what) {
    if (FAILED(result)) {
        throw std::runtime_error(std::string(what) +
                                 " failed: " + platform::ErrorText(static_cast<int>(result)));
    }
}

std::wstring Wide(const std::string& text) {
    // With length -1 the count includes the closing zero: "abc" gives 4, and the resize below
    // brings the string back to 3. A failed conversion gives 0 and so an empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return wide;
}

// Fills the caller's pointer in place, because a ComPointer cannot be copied out. The reference
// returned is the argument itself.
ComPointer<IShellLinkA>& NewLink(ComPointer<IShellLinkA>& link) {
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                           link.Out()),
          "CoCreateInstance(CLSID_ShellLink)");
    return link;
}

ShortcutRead ReadShortcut(const std::string& path) {
    ComPointer<IShellLinkA> link;
    NewLink(link);
    ComPointer<IPersistFile> file;
    // The same link object seen through another interface: IPersistFile loads the file, and the
    // IShellLinkA pointer then reads the fields that were loaded.
    Check(link->QueryInterface(IID_IPersistFile, file.Out()), "QueryInterface(IPersistFile)");
    Check(file->Load(Wide(path).c_str(), STGM_READ), "IPersistFile::Load");
    // One buffer serves all four fields, so each text is copied into `read` before the next call
    // overwrites it.
    char text[MAX_PATH * 2] = {};
    ShortcutRead read;
    // SLGP_RAWPATH asks for the target as it is stored, with environment variables left
    // unexpanded.
    Check(link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH), "GetPath");
    read.target = text;
    Check(link->GetArguments(text, sizeof text), "GetArguments");
    read.arguments = text;
    Check(link->GetWorkingDirectory(text, sizeof text), "GetWorkingDirectory");
    read.workingDirectory = text;
    Check(link->GetDescription(text, sizeof text), "GetDescription");
    read.description = text;
    return read;
}

// Another program's shortcut at `path`, as another copy of Tarvil would leave it.
void WriteOtherShortcut(const std::string& path, const std::string& target) {
    ComPointer<IShellLinkA> link;
    NewLink(link);
    ComPointer<IPersistFile> file;
    Check(link->QueryInterface(IID_IPersistFile, file.Out()), "QueryInterface(IPersistFile)");
    link->SetPath(target.c_str());
    // A description unlike the one Tarvil writes, so that a test can tell which of the two
    // shortcuts it is reading.
    link->SetDescription("another shortcut");
    Check(file->Save(Wide(path).c_str(), FALSE), "IPersistFile::Save");
}

// COM for this thread, as the application initialises it for the user-interface thread.
class SendToShortcut : public ::testing::Test {
protected:
    SendToShortcut() {
        // Also true for S_FALSE, when COM was initialised on this thread before; that call needs
        // its CoUninitialize as well. A failed call must not have one, hence the flag.
        initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ~SendToShortcut() override {
        if (initialised_) {
            CoUninitialize();
        }
    }

    void ExpectShortcutToThisProgram(const std::string& path) {
        const std::string program = platform::ProgramFilePath();
        const ShortcutRead read = ReadShortcut(path);
        // Windows paths ignore case, so the target may differ from the program's path in case
        // alone.
        EXPECT_TRUE(_stricmp(read.target.c_str(), program.c_str()) == 0)
            << read.target << " is not " << program;
        EXPECT_EQ(read.arguments, "");
        EXPECT_EQ(read.workingDirectory, WorkingDirectoryOf(program));
        EXPECT_EQ(read.description, "ShortCut to Tarvil.exe");
    }

    test::ScratchFolder folder;

private:
    bool initialised_ = false;
};

TEST_F(SendToShortcut, FolderComesFromTheShell) {
    // The shell returns the folder without a closing backslash, and SendToShortcutPath adds the
    // one before the file name.
    const std::string sendTo = GetSpecialFolderPath(kCsidlSendTo);
    ASSERT_FALSE(sendTo.empty());
    EXPECT_NE(sendTo.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_directory(sendTo)) << sendTo;
    // The user's own Send To folder, wherever the profile lies.
    EXPECT_TRUE(sendTo.ends_with("\\SendTo")) << sendTo;
    EXPECT_EQ(GetSpecialFolderPath(5), "");  // only CSIDL_SENDTO is known
    EXPECT_EQ(SendToShortcutPath(sendTo), sendTo + "\\Tarvil.lnk");
}

TEST_F(SendToShortcut, WorkingDirectoryIsTheProgramsFolder) {
    EXPECT_EQ(WorkingDirectoryOf("C:\\TOOLS\\Tarvil.exe"), "C:\\TOOLS");
    // The root keeps its backslash because "C:" alone means the current directory of that drive.
    // The other folders lose theirs.
    EXPECT_EQ(WorkingDirectoryOf("C:\\Tarvil.exe"), "C:\\");
    EXPECT_EQ(WorkingDirectoryOf("\\\\server\\share\\Tarvil.exe"), "\\\\server\\share");
}

TEST_F(SendToShortcut, SavedShortcutReadsBackThroughTheShell) {
    const std::string path = SendToShortcutPath(folder.Path().string());
    CreateSendToShortcut(path);
    ExpectShortcutToThisProgram(path);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Tarvil.lnk"});
}

TEST_F(SendToShortcut, ReplacesAShortcutThatIsThere) {
    const std::string path = SendToShortcutPath(folder.Path().string());
    WriteOtherShortcut(path, "C:\\windows\\notepad.exe");
    // Makes sure that the other shortcut is in place; otherwise the call below would create a file
    // and not replace one.
    ASSERT_EQ(ReadShortcut(path).description, "another shortcut");
    CreateSendToShortcut(path);
    ExpectShortcutToThisProgram(path);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Tarvil.lnk"});

    // Also a file of that name that is no shortcut at all.
    (void)folder.Write("Tarvil.lnk", "not a shortcut");
    CreateSendToShortcut(path);
    ExpectShortcutToThisProgram(path);
}

TEST_F(SendToShortcut, FailedSaveThrowsAndWritesNothing) {
    // The folder "missing" is never made, so the save has nowhere to go. The empty listing at the
    // end shows that the call did not create it either.
    const std::string path = folder.WithSeparator() + "missing\\Tarvil.lnk";
    EXPECT_THROW(CreateSendToShortcut(path), platform::OsError);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(SendToShortcut, RemovalTakesItOutOrSaysWhyNot) {
    const std::string path = SendToShortcutPath(folder.Path().string());
    CreateSendToShortcut(path);
    RemoveSendToShortcut(path);
    EXPECT_TRUE(folder.Entries().empty());
    EXPECT_NO_THROW(RemoveSendToShortcut(path));  // gone already: nothing to do
    // A shortcut the system will not delete (read-only) stays, and the failure is raised.
    CreateSendToShortcut(path);
    // A failure here is told apart from a shortcut that is already gone: the first throws, the
    // second passes in silence.
    test::MakeReadOnly(path);
    EXPECT_THROW(RemoveSendToShortcut(path), platform::OsError);
    EXPECT_TRUE(std::filesystem::exists(path));
    // DeleteFile refuses a file with the read-only attribute, so it is cleared before the scratch
    // folder is taken down.
    SetFileAttributesW(std::filesystem::path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace tarvil
