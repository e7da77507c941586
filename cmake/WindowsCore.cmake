# The core's tests built for Windows with mingw-w64 and run under Wine
# (make test-wine): GoogleTest from Debian's source, the core, its tests.
#   cmake -S . -B build/wine -DHOMEPLAN_CORE_ONLY=ON
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(HOMEPLAN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian's googletest)")
add_subdirectory(${HOMEPLAN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

if(CMAKE_CROSSCOMPILING)
  # ctest starts each test program through Wine, in a prefix of this build
  # folder (made on first use), also when it lists a program's cases.
  set(HOMEPLAN_TEST_ENV "HOMEPLAN_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${HOMEPLAN_TEST_ENV}
      ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
  # The prefix's Wine server and Wine's own programs run from before the
  # first case to after the last (the fixture wine_server), rather than
  # starting again for each case's program.
  set(HOMEPLAN_TEST_FIXTURES wine_server)
  add_test(NAME wine_server_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh --start-server)
  add_test(NAME wine_server_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh --stop-server)
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server
    ENVIRONMENT "${HOMEPLAN_TEST_ENV}" LABELS core)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server
    ENVIRONMENT "${HOMEPLAN_TEST_ENV}" LABELS core)
  # Static runtime libraries: the test programs run without mingw's DLLs.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

set(HOMEPLAN_CP932_REFERENCE "" CACHE FILEPATH
    "The table the Linux build's cp932_table_tests wrote, to compare with")
add_subdirectory(core)
add_subdirectory(core/text/tests)
add_subdirectory(core/platform/tests)
add_subdirectory(core/masters/tests)
add_subdirectory(core/plan/tests)
add_subdirectory(core/records/tests)
add_subdirectory(core/exchange/tests)
add_subdirectory(core/tickets/tests)
include(cmake/Cp932.cmake)
