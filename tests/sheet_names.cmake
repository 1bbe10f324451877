# Fails when a sheet's name is written as a text of its own anywhere in the
# library's sources but in the workbook's sheet table, the one home of every
# sheet's name and document type, or when a document sheet is looked up by a
# number written out: a copy elsewhere would go stale when a sheet is renamed
# or renumbered, and would then reach a missing or another sheet instead of
# failing to compile. Names inside longer texts (messages, formulas) are not
# looked for.
#
#   cmake -DSOURCE_DIR=<source dir> -P sheet_names.cmake

set(home "${SOURCE_DIR}/host/model/workbook_sheets.h")
file(STRINGS "${home}" rows ENCODING UTF-8 REGEX "WorkbookSheet k[A-Za-z0-9]+[{]\"[^\"]+\"")
set(names)
foreach(row IN LISTS rows)
  string(REGEX MATCH "[{]\"[^\"]+\"" quoted "${row}")
  string(SUBSTRING "${quoted}" 1 -1 quoted)
  list(APPEND names "${quoted}")
endforeach()
list(LENGTH names count)
if(count LESS 20)
  message(FATAL_ERROR "read only ${count} sheet names from ${home}")
endif()

set(files)
foreach(dir IN ITEMS gear hob singlecutter nc records workbook host library hostsim)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.def"
       "${SOURCE_DIR}/${dir}/*.inc")
  list(APPEND files ${found})
endforeach()
list(REMOVE_ITEM files "${home}")

set(copies)
foreach(file IN LISTS files)
  file(READ "${file}" text)
  foreach(name IN LISTS names)
    string(FIND "${text}" "${name}" at)
    if(NOT at EQUAL -1)
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      list(APPEND copies "${shown}: ${name}")
    endif()
  endforeach()
  string(REGEX MATCH "documentSheet\\([ ]*[0-9]+[ ]*\\)" numbered "${text}")
  if(numbered)
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
    list(APPEND copies "${shown}: ${numbered}")
  endif()
endforeach()
if(copies)
  list(JOIN copies "\n  " shown)
  message(FATAL_ERROR "sheet names or document types written outside host/model/workbook_sheets.h:\n  ${shown}")
endif()
