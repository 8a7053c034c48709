# Cross build for Debian arm64 (64-bit ARM): cmake/debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KESTRUNE_CROSS_TRIPLET aarch64-linux-gnu)
set(KESTRUNE_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
