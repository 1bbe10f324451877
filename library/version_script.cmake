# Writes the linker version script of the shared library: the functions of
# the C interface (the VEL_API declarations of include/velcalc.h) and the
# symbols of the entry table are its only dynamic symbols; everything else,
# the C++ runtime's weak and unique symbols, typeinfo and vtables among them,
# stays local.
#
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<source dir> -DOUTPUT=<file> -P version_script.cmake

file(STRINGS "${SOURCE_DIR}/include/velcalc.h" declarations REGEX "^VEL_API ")
set(symbols)
foreach(line IN LISTS declarations)
  if(NOT line MATCHES "VEL_CALL[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
    message(FATAL_ERROR "no function name in ${line}")
  endif()
  list(APPEND symbols "${CMAKE_MATCH_1}")
endforeach()
if(NOT symbols)
  message(FATAL_ERROR "include/velcalc.h declares no VEL_API function")
endif()

execute_process(
  COMMAND "${CXX}" -E -P -x c++ -I "${SOURCE_DIR}" "${SOURCE_DIR}/library/entry_symbols.h"
  OUTPUT_VARIABLE expanded
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "expanding the entry table failed")
endif()
string(REGEX REPLACE "[ \t\r\n]+" "" expanded "${expanded}")
string(REGEX REPLACE ";$" "" expanded "${expanded}")
foreach(symbol IN LISTS expanded)
  if(NOT symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "the entry table expands to something other than a symbol: ${symbol}")
  endif()
  list(APPEND symbols "${symbol}")
endforeach()

list(JOIN symbols ";\n    " globals)
file(WRITE "${OUTPUT}.new" "/* Made by library/version_script.cmake from include/velcalc.h and the entry table. */\n{\n  global:\n    ${globals};\n  local:\n    *;\n};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
