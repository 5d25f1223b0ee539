# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64). The "-posix" compilers
# are the ones with std::thread. MERVAK_WINDOWS_PREFIX is where scripts/windows.sh installs the libraries'
# Windows builds; only it and the compiler's own folder are searched, never the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# try_compile projects read this file again; hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MERVAK_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${MERVAK_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(MERVAK_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${MERVAK_WINDOWS_PREFIX}/lib/pkgconfig:${MERVAK_WINDOWS_PREFIX}/share/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Tests and checks that run a built program run it under Wine.
find_program(MERVAK_WINE NAMES wine wine64)
if(MERVAK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MERVAK_WINE})
endif()
