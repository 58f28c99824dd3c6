# The cross builds for other Linux architectures with Debian's cross compilers; programs run under qemu-user.
# The including file names CMAKE_SYSTEM_PROCESSOR, BRIMSEL_CROSS_TRIPLET and BRIMSEL_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
find_program(CMAKE_C_COMPILER NAMES ${BRIMSEL_CROSS_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${BRIMSEL_CROSS_TRIPLET}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIMSEL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program run by CTest goes through qemu, which finds the target's loader and libraries in its sysroot.
find_program(BRIMSEL_QEMU_PROGRAM NAMES ${BRIMSEL_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BRIMSEL_QEMU_PROGRAM} -L /usr/${BRIMSEL_CROSS_TRIPLET})
