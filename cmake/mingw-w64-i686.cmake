# Cross build for 32-bit Windows with Debian's mingw-w64; programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BRIMSEL_MINGW_TRIPLET i686-w64-mingw32)

# The posix thread model first, the win32 one as the fallback; both cross compilers are GCC.
find_program(CMAKE_C_COMPILER NAMES ${BRIMSEL_MINGW_TRIPLET}-gcc-posix ${BRIMSEL_MINGW_TRIPLET}-gcc-win32
                                    ${BRIMSEL_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${BRIMSEL_MINGW_TRIPLET}-g++-posix ${BRIMSEL_MINGW_TRIPLET}-g++-win32
                                      ${BRIMSEL_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${BRIMSEL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIMSEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their C and C++ runtimes, so Wine needs no mingw DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every program run by CTest goes through Wine, in a prefix of this build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
