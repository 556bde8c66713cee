# Tests of the 32-bit Linux build (included by tests/ when cross-compiling
# for 32-bit Linux).
#
# GoogleTest is built from Debian's sources with -m32. Every test program runs
# through CMAKE_CROSSCOMPILING_EMULATOR (cmake/i686-run.sh), which starts it
# natively or under qemu-i386 as recorded in ${CMAKE_BINARY_DIR}/i686-runner:
# "native" when a 32-bit probe program, built here, runs on this machine's
# kernel, else "qemu" and the reason on the next line; "qemu" also where a
# binfmt_misc entry starts every 32-bit program under an emulator
# (scripts/i386-emulation.sh). The
# environment variable SOAFFT_I686_RUNNER (native or qemu) overrides the
# record when the tests run.

include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSource.cmake)
include(GoogleTest)

set(probe_dir ${CMAKE_BINARY_DIR}/i686-probe)
file(WRITE ${probe_dir}/probe.c
     "#include <stdio.h>\nint main(void) { puts(\"32-bit probe\"); return 0; }\n")
try_compile(probe_built ${probe_dir}/build SOURCES ${probe_dir}/probe.c
            COPY_FILE ${probe_dir}/probe OUTPUT_VARIABLE probe_log)
if(NOT probe_built)
  message(FATAL_ERROR "cannot build a 32-bit program (is g++-multilib installed?):\n${probe_log}")
endif()
# Where a binfmt_misc entry hands every 32-bit program to an emulator, the
# probe would run under it and prove nothing: the programs run emulated.
execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/i386-emulation.sh
                OUTPUT_VARIABLE emulation OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${probe_dir}/probe RESULT_VARIABLE probe_status
                OUTPUT_VARIABLE probe_output ERROR_VARIABLE probe_output)
if(emulation)
  set(reason "32-bit programs start emulated here (${emulation})")
  file(WRITE ${CMAKE_BINARY_DIR}/i686-runner "qemu\n${reason}\n")
  message(STATUS "32-bit test programs run under qemu-i386: ${reason}")
elseif(probe_status STREQUAL "0" AND probe_output STREQUAL "32-bit probe\n")
  file(WRITE ${CMAKE_BINARY_DIR}/i686-runner "native\n")
  message(STATUS "32-bit test programs run natively")
else()
  # A kernel without 32-bit support refuses the program (ENOEXEC); what the
  # system then tries in its place says nothing more, so only the status is kept.
  set(reason "a 32-bit program does not run natively on this kernel, probe exit status ${probe_status}")
  file(WRITE ${CMAKE_BINARY_DIR}/i686-runner "qemu\n${reason}\n")
  message(STATUS "32-bit test programs run under qemu-i386: ${reason}")
endif()
