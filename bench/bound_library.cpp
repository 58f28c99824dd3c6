// BindVersioncheck: LoadLibrary and GetProcAddress on Windows, dlopen and dlsym elsewhere.
#include "bound_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstring>

namespace brimsel_bench {

VersioncheckFunction BindVersioncheck(std::string& why) {
    void* address = nullptr;
#ifdef _WIN32
    // By file name alone, as the hosts do: the DLL lies beside this program.
    const HMODULE library = LoadLibraryA(BRIMSEL_BENCH_LIBRARY);
    if (library == nullptr) {
        why = "LoadLibrary(" BRIMSEL_BENCH_LIBRARY ") failed: " + std::to_string(GetLastError());
        return nullptr;
    }
    const FARPROC found = GetProcAddress(library, "Versioncheck");
    static_assert(sizeof found == sizeof address);
    std::memcpy(&address, &found, sizeof address);
#else
    void* library = dlopen(BRIMSEL_BENCH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        why = std::string("dlopen: ") + dlerror();
        return nullptr;
    }
    address = dlsym(library, "Versioncheck");
#endif
    if (address == nullptr) {
        why = "the library " BRIMSEL_BENCH_LIBRARY " exports no Versioncheck";
        return nullptr;
    }
    VersioncheckFunction function;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

}  // namespace brimsel_bench
