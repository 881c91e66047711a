#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/os_error.h"
#include "platform/shortcut.h"

namespace tarvil::platform {

namespace {

void Check(HRESULT result, const char* what, const std::string& path) {
    if (FAILED(result)) {
        throw OsError(static_cast<int>(result), what, path);
    }
}

}  // namespace

const char* ShortcutFileName() noexcept {
    return "Tarvil.lnk";
}

void WriteShortcutFile(const std::string& path, const ShortcutFields& fields) {
    // COM is initialised for the user-interface thread by the application at start-up.
    IUnknown* object = nullptr;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    try {
        Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IUnknown, reinterpret_cast<void**>(&object)),
              "create a shell link for", path);
        Check(object->QueryInterface(IID_IShellLinkA, reinterpret_cast<void**>(&link)),
              "create a shell link for", path);
        Check(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)),
              "create a shell link for", path);
        link->SetArguments(fields.arguments.c_str());
        link->SetPath(fields.targetPath.c_str());
        link->SetWorkingDirectory(fields.workingDirectory.c_str());
        link->SetDescription(fields.description.c_str());
        int wide = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
        std::wstring name(static_cast<std::size_t>(wide), L'\0');
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, name.data(), wide);
        Check(file->Save(name.c_str(), FALSE), "save", path);
    } catch (...) {
        if (file)
            file->Release();
        if (link)
            link->Release();
        if (object)
            object->Release();
        throw;
    }
    file->Release();
    link->Release();
    object->Release();
}

}  // namespace tarvil::platform
