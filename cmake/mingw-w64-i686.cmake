# Toolchain of the win32 preset: velcalc32.dll (PE32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VEL_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
