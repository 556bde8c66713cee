# Cross toolchain for the 32-bit Windows DLL: mingw-w64 i686 (Debian package
# g++-mingw-w64-i686).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(SOAFFT_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/x86-32.cmake)

# Test programs run under wine, in a prefix of the build's own (see
# cmake/wine-run.sh); the first test of a run prepares it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
