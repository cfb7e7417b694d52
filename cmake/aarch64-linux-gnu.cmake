# Cross-compiling for arm64 with Debian's g++-aarch64-linux-gnu against the
# arm64 development packages of multiarch (/usr/lib/aarch64-linux-gnu). The
# programs built run under qemu-user with the host's root as theirs (-L /):
# their loader and C library are then those of the multiarch libc6:arm64,
# which match each other. (The cross toolchain's own loader under
# /usr/aarch64-linux-gnu may be of another glibc release than the multiarch
# libc the programs load; with the two mixed, starting a thread spins
# forever.) No binfmt_misc is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# Libraries and packages from the arm64 multiarch directories only; headers
# from /usr/include as well (the header-only libraries are for every
# architecture).
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr/lib/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
