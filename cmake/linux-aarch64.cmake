# Cross build for Linux on 64-bit ARM, little-endian, with Debian's aarch64-linux-gnu compilers; programs run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BRIMSEL_CROSS_TRIPLET aarch64-linux-gnu)
set(BRIMSEL_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
