# Cross build for Linux on 32-bit x86, with Debian's i686-linux-gnu compilers; programs run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BRIMSEL_CROSS_TRIPLET i686-linux-gnu)
set(BRIMSEL_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
