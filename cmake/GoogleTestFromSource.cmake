# GoogleTest built from Debian's sources (package googletest) with the
# project's compiler: Debian's libgtest-dev holds libraries for the machine's
# own architecture only, which a cross build cannot link. Provides the
# targets GTest::gtest and GTest::gtest_main.
set(SOAFFT_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SOAFFT_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
