# The part the two mingw-w64 toolchain files share: Debian's cross compilers
# of the posix-threads variant, whose C++ runtime has std::thread and
# std::mutex, for the target VEL_MINGW_TARGET (x86_64-w64-mingw32 or
# i686-w64-mingw32). Libraries and headers come from that target's folder only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VEL_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEL_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEL_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VEL_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests of the Windows builds run their programs under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
