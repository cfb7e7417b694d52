# The bottom of the tree (the model, the field text rules, the case file) is
# plain C++ that the window and the command line share: no Qt in it, nor in
# anything it links. solmet_require_qt_free(TARGET...) stops the configuration
# when a target links Qt or Qwt, directly or through another target, imported
# ones included; the message names the path to the Qt library.

# A library names Qt when it is a Qt target (Qt5::Core, Qt6::Gui, ...) or a
# file of a Qt or Qwt library (libQt5Core.so, libqwt-qt5.so).
function(_solmet_names_qt item out)
  if(item MATCHES "(^|/)(lib)?(Qt[0-9]|qwt)" OR item MATCHES "^Qt[0-9]?::")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(solmet_require_qt_free)
  foreach(root IN LISTS ARGN)
    if(NOT TARGET ${root})
      message(FATAL_ERROR "solmet_require_qt_free: no target ${root}")
    endif()
    set(seen "")
    set(queue ${root})
    string(MAKE_C_IDENTIFIER "${root}" key)
    set(path_${key} ${root})
    while(queue)
      list(POP_FRONT queue t)
      if(t IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${t})
      string(MAKE_C_IDENTIFIER "${t}" key)
      set(path "${path_${key}}")
      set(libs "")
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(value ${t} ${property})
        if(value)
          list(APPEND libs ${value})
        endif()
      endforeach()
      foreach(lib IN LISTS libs)
        # A private dependency of a static library reaches its users as
        # $<LINK_ONLY:dep>; other generator expressions are read as written.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        _solmet_names_qt("${lib}" is_qt)
        if(is_qt)
          message(FATAL_ERROR "${root} must stay free of Qt, but ${path} links ${lib}")
        endif()
        if(TARGET ${lib} AND NOT lib IN_LIST seen)
          list(APPEND queue ${lib})
          string(MAKE_C_IDENTIFIER "${lib}" lib_key)
          set(path_${lib_key} "${path} -> ${lib}")
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()
