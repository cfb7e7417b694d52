#!/bin/sh
# strip as Debian's dh_strip leaves a program or a shared object: symbols not
# needed for relocation, and the compilers' .comment and .note sections, go.
# scripts/package-check.sh gives it to CMake as CMAKE_STRIP, which CPack runs
# on every program and library it installs into the package.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
