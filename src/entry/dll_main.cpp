// The DLL's entry points: the library needs no set-up and no tear-down.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

#if defined(__i386__)
extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The loader, like a host, may enter with the stack aligned to 4 bytes; the runtime's start-up code assumes 16.
extern "C" __attribute__((force_align_arg_pointer)) BOOL WINAPI BrimselDllEntry(HINSTANCE instance, DWORD reason,
                                                                                LPVOID reserved) {
    return DllMainCRTStartup(instance, reason, reserved);
}
#endif
