# Cross toolchain for the 64-bit Windows DLL: mingw-w64 x86-64 with the win32
# thread model (Debian package g++-mingw-w64-x86-64-win32). Its code is the
# x86-64 library's (cmake/IsaLibraries.cmake), so it needs no flags of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(SOAFFT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SOAFFT_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${SOAFFT_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${SOAFFT_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${SOAFFT_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${SOAFFT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# As for the 32-bit DLL: the C++ and GCC run-time libraries are linked in.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under wine64, natively, in a 64-bit prefix of the build's
# own (cmake/wine-run.sh --win64).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --win64 ${CMAKE_BINARY_DIR}/wine)
