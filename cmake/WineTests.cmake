# Tests of a Windows cross build, run under wine (included by tests/ when
# cross-compiling for Windows).
#
# GoogleTest is built from Debian's sources with the cross compiler. Every
# test program is one ctest test, run through CMAKE_CROSSCOMPILING_EMULATOR
# (cmake/wine-run.sh) in a wine prefix of the build's own; the fixture test
# `wine_prefix` prepares it once per run and starts the wineserver that all
# share, `wine_server_stop` stops it at the end. Where wine cannot run 32-bit
# programs the fixture and the tests report why and count as skipped.

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSource.cmake)
# The win32 thread model has no std::mutex, with which GoogleTest builds one
# helper class; tests/support/mingw_gtest supplies it.
target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/support/mingw_gtest)

set(SOAFFT_WINE_SKIP_CODE 77)

add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prepare)
set_tests_properties(wine_prefix PROPERTIES
  FIXTURES_SETUP wine SKIP_RETURN_CODE ${SOAFFT_WINE_SKIP_CODE} TIMEOUT 900)
add_test(NAME wine_server_stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --finish)
set_tests_properties(wine_server_stop PROPERTIES
  FIXTURES_CLEANUP wine SKIP_RETURN_CODE ${SOAFFT_WINE_SKIP_CODE} TIMEOUT 60)

# soafft_add_wine_test(name target [args...]): runs the Windows program
# `target` under wine as ctest test `name`.
function(soafft_add_wine_test name target)
  add_test(NAME ${name} COMMAND ${target} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine SKIP_RETURN_CODE ${SOAFFT_WINE_SKIP_CODE} TIMEOUT 900)
endfunction()
