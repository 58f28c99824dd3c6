# Cross build for Linux on 32-bit ARM with hardware floating point, with Debian's arm-linux-gnueabihf compilers; programs run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(BRIMSEL_CROSS_TRIPLET arm-linux-gnueabihf)
set(BRIMSEL_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
