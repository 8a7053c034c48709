# Cross build for Debian armhf (32-bit ARM, hard float): cmake/debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KESTRUNE_CROSS_TRIPLET arm-linux-gnueabihf)
set(KESTRUNE_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
