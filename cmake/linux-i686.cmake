# Toolchain for 32-bit Linux (gcc -m32, Debian package g++-multilib): the
# library's 32-bit x86 code (every backend, x87 table and first pass) with the
# compiler flags of the Windows DLL, and its test suites, on any Linux
# machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

include(${CMAKE_CURRENT_LIST_DIR}/x86-32.cmake)
string(APPEND CMAKE_C_FLAGS_INIT " -m32")
string(APPEND CMAKE_CXX_FLAGS_INIT " -m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Test programs run natively where the kernel runs 32-bit programs and under
# qemu-i386 elsewhere; the configure step finds out which (cmake/I686Tests.cmake)
# and cmake/i686-run.sh reads its finding.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/i686-run.sh ${CMAKE_BINARY_DIR}/i686-runner)
