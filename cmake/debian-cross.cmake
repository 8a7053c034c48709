# Cross build for another Debian architecture with Debian's cross compiler
# (crossbuild-essential-ARCH) and the target's own development packages
# installed beside the machine's (multiarch: dpkg --add-architecture ARCH,
# libpugixml-dev:ARCH, ...). Included by the toolchain file of each
# architecture, which names its GNU triplet and its qemu-user program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KESTRUNE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KESTRUNE_CROSS_TRIPLET}-g++)
# The target's libraries and CMake packages in /usr/lib/TRIPLET, its headers in
# /usr/include and /usr/include/TRIPLET: multiarch needs no root of its own.
set(CMAKE_LIBRARY_ARCHITECTURE ${KESTRUNE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KESTRUNE_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
# Programs of the target run under qemu-user: their libraries are the
# multiarch ones, their dynamic loader the target's libc6 in /lib.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRUNE_CROSS_QEMU})
