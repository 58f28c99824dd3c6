// BindVersioncheck, BindVersioncheckW: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym elsewhere.
#include "bound_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>

namespace brimsel_bench {
namespace {

// The address of the export name, or null with the reason.
void* BindExport(const char* name, std::string& why) {
    void* address = nullptr;
#ifdef _WIN32
    // By file name alone, as the hosts do: the DLL lies beside this program.
    const HMODULE library = LoadLibraryA(BRIMSEL_BENCH_LIBRARY);
    if (library == nullptr) {
        why = "LoadLibrary(" BRIMSEL_BENCH_LIBRARY ") failed: " + std::to_string(GetLastError());
        return nullptr;
    }
    const FARPROC found = GetProcAddress(library, name);
    static_assert(sizeof found == sizeof address);
    std::memcpy(&address, &found, sizeof address);
#else
    void* library = dlopen(BRIMSEL_BENCH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        why = std::string("dlopen: ") + dlerror();
        return nullptr;
    }
    address = dlsym(library, name);
#endif
    if (address == nullptr) why = "the library " BRIMSEL_BENCH_LIBRARY " exports no " + std::string(name);
    return address;
}

template <class Function>
Function Bound(const char* name, std::string& why) {
    void* const address = BindExport(name, why);
    Function function = nullptr;
    static_assert(sizeof function == sizeof address);
    if (address != nullptr) std::memcpy(&function, &address, sizeof function);
    return function;
}

}  // namespace

VersioncheckFunction BindVersioncheck(std::string& why) { return Bound<VersioncheckFunction>("Versioncheck", why); }

VersioncheckWFunction BindVersioncheckW(std::string& why) {
    return Bound<VersioncheckWFunction>("VersioncheckW", why);
}

}  // namespace brimsel_bench
