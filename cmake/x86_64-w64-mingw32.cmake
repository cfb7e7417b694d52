# Cross-compiling solmet-cli and its Qt-free test suites for 64-bit Windows
# with Debian's g++-mingw-w64-x86-64-posix: the mingw-w64 compiler whose
# threads are winpthreads, so std::thread, std::mutex and OpenMP (libgomp)
# work as on Linux. (The -win32 flavour has no std::thread in GCC 12.)
# The programs run here under wine64, which CMake and ctest use to run
# them (gtest_discover_tests lists the tests through it too).
#
# The libraries of the model (Highway, cminpack) and GoogleTest are not in
# Debian for mingw: scripts/cross-windows.sh builds them from Debian's
# sources and stages them under one prefix, given as CMAKE_PREFIX_PATH; the
# header-only libraries (Boost, nlohmann/json, CLI11) come from /usr/include.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Debian keeps the 64-bit loader out of PATH (/usr/bin/wine picks it or the
# 32-bit one); the toolchain names it directly.
find_program(SOLMET_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SOLMET_WINE64})

# GCC on Windows cannot align the stack to 32 bytes, yet spills AVX registers
# there with aligned moves (GCC bug 54412): Highway's AVX2 and AVX-512
# kernels would fault at random. The assembler turns every aligned vector
# move into its unaligned twin, which is as fast on aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# Libraries, headers and CMake packages from the mingw sysroot and from the
# prefix scripts/cross-windows.sh stages, never the host's /usr: its C
# library headers are glibc's. The header-only libraries of the desktop
# (Boost, nlohmann/json, CLI11) are linked into that prefix from /usr.
set(SOLMET_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows/deps" CACHE PATH
    "Prefix of the libraries scripts/cross-windows.sh built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SOLMET_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${SOLMET_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${SOLMET_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Boost is header-only here: FindBoost's own search, not the host's
# BoostConfig (whose paths are the host's).
set(Boost_NO_BOOST_CMAKE ON)
