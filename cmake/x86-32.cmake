# Compiler flags shared by the 32-bit x86 toolchains (cmake/mingw32.cmake for
# the Windows DLL, cmake/linux-i686.cmake for its tests on 32-bit Linux), so
# that both compile the same arithmetic.
#
# SSE2 for every compiled float and double operation: the scalar code then
# rounds each operation to its type as on x86-64, and the x87 unit is used
# only where the code asks for it (the radix-4 table, the SSE network's first
# pass when the control state asks for it). The wider instruction sets are
# per source, as on x86-64 (cmake/IsaLibraries.cmake).
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
