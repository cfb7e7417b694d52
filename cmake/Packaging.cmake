# The Debian package, built by CPack from this project:
#
#   cmake -S . -B build/package -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
#         -DCMAKE_STRIP=$PWD/packaging/strip.sh
#   cmake --build build/package && (cd build/package && cpack -G DEB)
#
# gives solmet_<version>_<arch>.deb. scripts/package-check.sh does this with
# dpkg-buildflags' hardening flags, then checks the package with lintian and
# installs, runs and removes it.

set(CPACK_PACKAGE_NAME solmet)
set(CPACK_PACKAGE_VENDOR "The SOLMET developers")
set(CPACK_PACKAGE_CONTACT "${SOLMET_PACKAGE_CONTACT}")
if(SOLMET_HOMEPAGE)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${SOLMET_HOMEPAGE}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "stream reach harmed by a misapplied fire-retardant drop")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A fire-retardant drop has missed its target and landed in or across a
stream. SOLMET estimates the load of tank mix that went into the water,
the length of stream in which the retardant exceeds the product's toxicity
value and the longest time any point of it stays above that value,
following large spills downstream through the stream network.

This package holds the calculator window (solmet), with its results
panel, uncertainty ranges, case files and printable reports, and the
command line (solmet-cli) for scripts and batches of scenarios.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)       # solmet_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)        # Depends: from dpkg-shlibdeps
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# Directories as Debian wants them whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
