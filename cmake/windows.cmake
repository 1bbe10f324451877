# What the Windows DLLs (presets win64 and win32, cross-built with mingw-w64)
# do differently from the ELF libraries: SQLite comes from a pinned
# amalgamation, the C and C++ runtimes are linked in, and the export table
# is a module-definition file made from the same export list as the ELF
# version script.

# SQLite: Debian has no mingw build of it. scripts/setup fetches the
# amalgamation (the one an npm package of SQLite bindings ships, see
# third_party/sqlite/README.md); the build takes it only with these digests.
set(VEL_SQLITE_VERSION 3.53.0)
set(VEL_SQLITE_DIR "${CMAKE_SOURCE_DIR}/third_party/sqlite/sqlite-${VEL_SQLITE_VERSION}"
  CACHE PATH "folder of the SQLite amalgamation (sqlite3.c, sqlite3.h)")
set(VEL_SQLITE_SHA256_sqlite3.c 391855ddc7af04001364430884d263cbe8638f852c83865823a2d08358f6b87d)
set(VEL_SQLITE_SHA256_sqlite3.h 8e43a79982422f4720685f62839718f0e41410c1b71355aa32af3615ccd9e31d)
foreach(file sqlite3.c sqlite3.h)
  if(NOT EXISTS "${VEL_SQLITE_DIR}/${file}")
    message(FATAL_ERROR "${VEL_SQLITE_DIR}/${file} is missing: run scripts/setup")
  endif()
  file(SHA256 "${VEL_SQLITE_DIR}/${file}" digest)
  if(NOT digest STREQUAL VEL_SQLITE_SHA256_${file})
    message(FATAL_ERROR "${VEL_SQLITE_DIR}/${file} is not SQLite ${VEL_SQLITE_VERSION} (SHA-256 ${digest})")
  endif()
endforeach()
add_library(vel_sqlite3 STATIC "${VEL_SQLITE_DIR}/sqlite3.c")
target_include_directories(vel_sqlite3 SYSTEM PUBLIC "${VEL_SQLITE_DIR}")
# The library loads no extensions; its own warnings are not ours to fix.
target_compile_definitions(vel_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(vel_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS vel_sqlite3)

# The DLL `target` exports the symbols of `export_list` (the ELF version
# script) and nothing else. The 32-bit entries are stdcall, exported under
# the names the compiler decorates them with (vel_X@12), which the .def
# generator reads off the compiled entries; the before-close entry keeps its
# plain name in both DLLs because the host finds it by that name.
add_compile_definitions(VEL_EXPORTS_BY_DEF)
function(vel_windows_dll target export_list)
  set(def "${CMAKE_BINARY_DIR}/${target}.def")
  add_custom_command(OUTPUT "${def}"
    COMMAND "${CMAKE_COMMAND}" -DNM=${CMAKE_NM} -DEXPORT_LIST=${export_list}
      -DOBJECTS=$<TARGET_FILE:velcore> -DUNDECORATED=l1ghp5iwfsp -DLIBRARY=${target}.dll
      -DOUTPUT=${def} -P "${CMAKE_SOURCE_DIR}/cmake/windows_def.cmake"
    DEPENDS "${export_list}" velcore "${CMAKE_SOURCE_DIR}/cmake/windows_def.cmake"
    COMMENT "Export table of ${target}.dll"
    VERBATIM)
  target_sources(${target} PRIVATE "${def}")
  # Runtimes linked in (libgcc, libstdc++, winpthread), so the DLL needs
  # nothing beside it but system DLLs.
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Shipped stripped: the debug sections would take most of the address
  # space that the 32-bit image maps. They are kept apart in <dll>.debug,
  # which the DLL names (its debug link) for a debugger.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE:${target}>" "$<TARGET_FILE:${target}>.debug"
    COMMAND "${CMAKE_OBJCOPY}" --strip-all
      "--add-gnu-debuglink=$<TARGET_FILE:${target}>.debug" "$<TARGET_FILE:${target}>"
    COMMENT "${target}.dll stripped, its symbols in ${target}.dll.debug"
    VERBATIM)
endfunction()
