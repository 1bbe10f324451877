# Writes the module-definition file of a Windows DLL: every symbol of the
# export list (the ELF version script, made from include/velcalc.h and the
# entry table) under the name the compiled code gives it; on 32 bits that is
# the stdcall name with its argument size (vel_X@12). The symbols named in
# UNDECORATED are exported under their plain names instead.
#
#   cmake -DNM=<nm> -DEXPORT_LIST=<version script> -DOBJECTS=<archive> -DUNDECORATED=<names>
#         -DLIBRARY=<name.dll> -DOUTPUT=<file> -P windows_def.cmake

cmake_minimum_required(VERSION 3.25)

file(READ "${EXPORT_LIST}" script)
if(NOT script MATCHES "global:([^}]*)local:")
  message(FATAL_ERROR "${EXPORT_LIST} has no global symbols")
endif()
string(REGEX REPLACE "[ \t\r\n]+" "" globals "${CMAKE_MATCH_1}")
string(REGEX REPLACE ";$" "" globals "${globals}")

execute_process(COMMAND "${NM}" --defined-only "${OBJECTS}"
  OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} ${OBJECTS} failed")
endif()
# Defined code symbols, "address T name"; on 32 bits a stdcall function is
# "_name@size".
string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_][A-Za-z0-9_@]*" lines "${table}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${line}")
  if(name MATCHES "^_([A-Za-z_][A-Za-z0-9_]*)@([0-9]+)$")
    set("compiled_${CMAKE_MATCH_1}" "${CMAKE_MATCH_1}@${CMAKE_MATCH_2}")
  else()
    set("compiled_${name}" "${name}")
  endif()
endforeach()

set(exports)
foreach(symbol IN LISTS globals)
  if(NOT DEFINED "compiled_${symbol}")
    message(FATAL_ERROR "no compiled code for the export ${symbol} in ${OBJECTS}")
  endif()
  set(compiled "${compiled_${symbol}}")
  if(symbol IN_LIST UNDECORATED AND NOT compiled STREQUAL symbol)
    list(APPEND exports "${symbol}=${compiled}")
  else()
    list(APPEND exports "${compiled}")
  endif()
endforeach()

list(JOIN exports "\n  " body)
file(WRITE "${OUTPUT}.new" "; Made by cmake/windows_def.cmake from ${EXPORT_LIST}.\nLIBRARY ${LIBRARY}\nEXPORTS\n  ${body}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
