# Cross build for 32-bit Windows with Debian's mingw-w64; programs run under 32-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BRIMSEL_MINGW_TRIPLET i686-w64-mingw32)
set(BRIMSEL_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
