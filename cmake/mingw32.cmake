# Cross toolchain for the 32-bit Windows DLL: mingw-w64 i686 with the win32
# thread model (Debian package g++-mingw-w64-i686), whose programs need no
# threading DLL of their own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(SOAFFT_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${SOAFFT_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${SOAFFT_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${SOAFFT_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${SOAFFT_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${SOAFFT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

include(${CMAKE_CURRENT_LIST_DIR}/x86-32.cmake)

# The C++ and GCC run-time libraries are linked in, so the DLL and the test
# programs need nothing but the system's own DLLs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under wine, in a prefix of the build's own (see
# cmake/wine-run.sh); the first test of a run prepares it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
