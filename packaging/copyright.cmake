# The package's copyright file, in Debian's machine-readable format, from
# packaging/copyright.in: the one text that both the CMake install and the
# Debian source package (debian/copyright) are written from.
#
#   solmet_write_copyright(OUTPUT <file> CONTACT "<Name <address>>" [SOURCE <url>])
#     Writes <file> from copyright.in and the licence of LICENSE; CONTACT is the
#     Upstream-Contact, SOURCE (may be empty) the project's home page.
#
# As a script, debian/copyright is written or compared (from the top folder):
#   cmake -P packaging/copyright.cmake               writes debian/copyright
#   cmake -DCHECK=ON -P packaging/copyright.cmake    fails when it differs
# The Debian file names the project's role account (the packager names
# themself in debian/control and debian/changelog) and no home page, which
# the project does not have yet.

set(solmet_copyright_dir ${CMAKE_CURRENT_LIST_DIR})

function(solmet_write_copyright)
  cmake_parse_arguments(arg "" "OUTPUT;CONTACT;SOURCE" "" ${ARGN})
  get_filename_component(top ${solmet_copyright_dir} DIRECTORY)
  # The holders and years, and the licence text as the body of a copyright
  # file's "License:" paragraph: each line indented by one blank, empty lines
  # as " .".
  file(STRINGS ${top}/LICENSE SOLMET_COPYRIGHT REGEX "^Copyright \\(c\\) ")
  string(REGEX REPLACE "^Copyright \\(c\\) " "" SOLMET_COPYRIGHT "${SOLMET_COPYRIGHT}")
  file(READ ${top}/LICENSE licence)
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" licence "${licence}")
  string(REGEX REPLACE "\n+$" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence "${licence}")
  set(SOLMET_LICENSE_TEXT " ${licence}")
  set(SOLMET_PACKAGE_CONTACT "${arg_CONTACT}")
  set(SOLMET_COPYRIGHT_SOURCE "")
  if(arg_SOURCE)
    set(SOLMET_COPYRIGHT_SOURCE "\nSource: ${arg_SOURCE}")
  endif()
  configure_file(${solmet_copyright_dir}/copyright.in ${arg_OUTPUT} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  get_filename_component(top ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  set(debian_copyright ${top}/debian/copyright)
  set(role "SOLMET developers <solmet@solmet.invalid>")
  if(CHECK)
    string(RANDOM LENGTH 8 tag)
    set(written ${CMAKE_CURRENT_BINARY_DIR}/copyright-${tag})
    solmet_write_copyright(OUTPUT ${written} CONTACT "${role}")
    file(READ ${written} want)
    file(REMOVE ${written})
    file(READ ${debian_copyright} have)
    if(NOT have STREQUAL want)
      message(FATAL_ERROR "debian/copyright differs from packaging/copyright.in: "
                          "write it again with `cmake -P packaging/copyright.cmake`")
    endif()
    message(STATUS "debian/copyright is packaging/copyright.in")
  else()
    solmet_write_copyright(OUTPUT ${debian_copyright} CONTACT "${role}")
  endif()
endif()
