# What both Windows DLLs' cross toolchains share: mingw-w64 with the win32
# thread model, whose programs need no threading DLL of their own. The
# including file sets SOAFFT_MINGW_PREFIX (the compiler's target triple) and
# CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${SOAFFT_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${SOAFFT_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${SOAFFT_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${SOAFFT_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${SOAFFT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and GCC run-time libraries are linked in, so the DLL and the test
# programs need nothing but the system's own DLLs.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
