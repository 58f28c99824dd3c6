# Cross build for 32-bit Windows with Debian's mingw-w64; programs run under 32-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BRIMSEL_MINGW_TRIPLET i686-w64-mingw32)
set(BRIMSEL_WINEARCH win32)
# SSE2 is the baseline: every x86 processor since the Pentium 4 and the Athlon 64 has it, and Windows 8 and
# later do not start without it; the byte scan then takes sixteen bytes a step.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
