# Two imported targets instead of the global wxWidgets_USE_FILE, so that only
# what needs the GUI sees its headers and flags.
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --cxxflags base
                OUTPUT_VARIABLE _wx_base_cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --libs base
                OUTPUT_VARIABLE _wx_base_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --cxxflags core,base
                OUTPUT_VARIABLE _wx_core_cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --libs core,base
                OUTPUT_VARIABLE _wx_core_libs OUTPUT_STRIP_TRAILING_WHITESPACE)

function(_kemrith_wx_target name cflags libs)
  separate_arguments(_cf UNIX_COMMAND "${cflags}")
  separate_arguments(_lf UNIX_COMMAND "${libs}")
  set(_defs "")
  set(_incs "")
  set(_opts "")
  foreach(f IN LISTS _cf)
    if(f STREQUAL "-DwxUSE_GUI=0")
      # Would reach GUI targets through the link graph; base code needs no switch.
    elseif(f MATCHES "^-D(.*)")
      list(APPEND _defs "${CMAKE_MATCH_1}")
    elseif(f MATCHES "^-I(.*)")
      list(APPEND _incs "${CMAKE_MATCH_1}")
    else()
      list(APPEND _opts "${f}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS "${_defs}"
    INTERFACE_INCLUDE_DIRECTORIES "${_incs}"
    INTERFACE_COMPILE_OPTIONS "${_opts}"
    INTERFACE_LINK_LIBRARIES "${_lf}")
  # wx headers are system headers: their warnings are not ours.
  set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_incs}")
endfunction()

_kemrith_wx_target(wx::base "${_wx_base_cflags}" "${_wx_base_libs}")
_kemrith_wx_target(wx::core "${_wx_core_cflags}" "${_wx_core_libs}")
