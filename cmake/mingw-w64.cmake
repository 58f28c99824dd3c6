# The mingw-w64 cross build shared by both Windows targets; the including file names the processor,
# BRIMSEL_MINGW_TRIPLET and BRIMSEL_WINEARCH.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model first, the win32 one as the fallback; both cross compilers are GCC.
find_program(CMAKE_C_COMPILER NAMES ${BRIMSEL_MINGW_TRIPLET}-gcc-posix ${BRIMSEL_MINGW_TRIPLET}-gcc-win32
                                    ${BRIMSEL_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${BRIMSEL_MINGW_TRIPLET}-g++-posix ${BRIMSEL_MINGW_TRIPLET}-g++-win32
                                      ${BRIMSEL_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${BRIMSEL_MINGW_TRIPLET}-windres)
# The import libraries: mingw's own format from binutils, Microsoft's from LLVM.
find_program(BRIMSEL_MINGW_DLLTOOL NAMES ${BRIMSEL_MINGW_TRIPLET}-dlltool REQUIRED)
find_program(BRIMSEL_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIMSEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs carry their C and C++ runtimes, so Wine needs no mingw DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every program run by CTest goes through Wine, in a prefix of this build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${BRIMSEL_WINEARCH} ${CMAKE_BINARY_DIR}/wine-prefix)
