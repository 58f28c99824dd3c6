# Cross build for 64-bit Windows with Debian's mingw-w64; programs run under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRIMSEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(BRIMSEL_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
