# Fails when a file under host/ includes a subsystem header or the
# composition root: host/ is what every subsystem builds on, and only
# library/ knows them all.
#
#   cmake -DSOURCE_DIR=<source dir> -P host_includes.cmake

file(GLOB_RECURSE files "${SOURCE_DIR}/host/*")
set(found)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(gear|hob|singlecutter|nc|records|workbook|library)/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    list(APPEND found "${name}: ${line}")
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "host/ includes what builds on it:\n  ${text}")
endif()
