# Cross toolchain for the 64-bit Windows DLL: mingw-w64 x86-64 (Debian package
# g++-mingw-w64-x86-64-win32). Its code is the x86-64 library's
# (cmake/IsaLibraries.cmake), so it needs no flags of its own.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(SOAFFT_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Test programs run under wine64, natively, in a 64-bit prefix of the build's
# own (cmake/wine-run.sh --win64).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --win64 ${CMAKE_BINARY_DIR}/wine)
