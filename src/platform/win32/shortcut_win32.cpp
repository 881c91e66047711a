/*
 * Writes a Windows shell link through COM. One link object is used through three interfaces: it is
 * created as IUnknown, filled in through IShellLinkW and saved through IPersistFile. Each pointer
 * holds its own reference, which has to be released on success and on failure alike.
 */
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/os_error.h"
#include "platform/shortcut.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

namespace {

// Turns a failed HRESULT into an OsError that carries it as its code; success codes other than
// S_OK pass too.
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
    // The wide link object, so that a program path outside the ANSI code page is kept whole.
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    // The pointers are raw, so the handler has to release them. They start null, which tells it
    // how far the acquisition got.
    try {
        Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IUnknown, reinterpret_cast<void**>(&object)),
              "create a shell link for", path);
        Check(object->QueryInterface(IID_IShellLinkW, reinterpret_cast<void**>(&link)),
              "create a shell link for", path);
        Check(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)),
              "create a shell link for", path);
        link->SetArguments(WideFromUtf8(fields.arguments).c_str());
        link->SetPath(WideFromUtf8(fields.targetPath).c_str());
        link->SetWorkingDirectory(WideFromUtf8(fields.workingDirectory).c_str());
        link->SetDescription(WideFromUtf8(fields.description).c_str());
        // FALSE leaves the object's notion of its current file alone; the object is released right
        // after anyway.
        Check(file->Save(WideFromUtf8(path).c_str(), FALSE), "save", path);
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
