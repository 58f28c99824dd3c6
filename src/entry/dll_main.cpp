// The DLL's entry-point function: the library needs no set-up and no tear-down.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
