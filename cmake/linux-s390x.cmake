# Cross build for Linux on 64-bit IBM Z, big-endian, with Debian's s390x-linux-gnu compilers; programs run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(BRIMSEL_CROSS_TRIPLET s390x-linux-gnu)
set(BRIMSEL_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
