# Toolchain of the win64 preset: velcalc64.dll (PE32+).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEL_MINGW_TARGET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
