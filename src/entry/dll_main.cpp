// The DLL's entry point: the library needs no set-up and no tear-down, so no C runtime start-up runs at all.
#include <windows.h>

// The loader, like a host, may enter with the stack aligned to 4 bytes: this uses none.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
