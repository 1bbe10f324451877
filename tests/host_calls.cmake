# Fails when an object of host/ calls into a subsystem or the composition
# root: what host/ needs of them (the module list, the before-close handler)
# library/ hands it when it binds. A symbol that host/ leaves undefined must
# not be one that the objects above it define.
#
#   cmake -DNM=<nm> -DOBJECTS=<host objects> -DABOVE=<objects above> -P host_calls.cmake

function(symbols out mode)
  execute_process(COMMAND ${NM} ${mode} --format=posix ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed")
  endif()
  string(REGEX MATCHALL "(^|\n)[^ \n:]+ [A-Za-z]" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

cmake_minimum_required(VERSION 3.20)
list(REMOVE_ITEM ABOVE ${OBJECTS})
symbols(needed --undefined-only ${OBJECTS})
symbols(defined --defined-only ${ABOVE})
# A variable per defined name makes each look-up a hash look-up.
foreach(name IN LISTS defined)
  set("defined:${name}" 1)
endforeach()
set(found)
foreach(name IN LISTS needed)
  if(DEFINED "defined:${name}")
    list(APPEND found "${name}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "host/ calls what builds on it:\n  ${text}")
endif()
