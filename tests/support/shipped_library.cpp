// ShippedVersioncheck: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym elsewhere.
#include "shipped_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>

namespace brimsel::testing_support {

VersioncheckFunction ShippedVersioncheck(std::string& why) {
    void* address = nullptr;
#ifdef _WIN32
    // By file name alone, as the hosts do: the DLL lies beside the test programs.
    const HMODULE library = LoadLibraryA("Brimsel.dll");
    if (library == nullptr) {
        why = "LoadLibrary(Brimsel.dll) failed: " + std::to_string(GetLastError());
        return nullptr;
    }
    const FARPROC found = GetProcAddress(library, "Versioncheck");
    static_assert(sizeof found == sizeof address);
    std::memcpy(&address, &found, sizeof address);
#else
    void* library = dlopen(BRIMSEL_SHIPPED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        why = std::string("dlopen: ") + dlerror();
        return nullptr;
    }
    address = dlsym(library, "Versioncheck");
#endif
    if (address == nullptr) {
        why = "the shipped library exports no Versioncheck";
        return nullptr;
    }
    VersioncheckFunction function;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

}  // namespace brimsel::testing_support
