# Cross compilation for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, so std::thread and
# std::mutex work). CORVANEL_WINDOWS_PREFIXES lists the folders holding the Windows libraries built
# by scripts/windows/toolchain.sh; only they and MinGW's own folder are searched for libraries,
# headers and packages, never the Linux system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{CORVANEL_WINDOWS_PREFIXES})
  set(CORVANEL_WINDOWS_PREFIXES "$ENV{CORVANEL_WINDOWS_PREFIXES}")
endif()
# try_compile projects do not inherit cache variables unless told to.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANEL_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CORVANEL_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
