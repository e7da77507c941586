# One place for the language standard, warnings and sanitizer switches.
# Every target links homeplan_common.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

option(HOMEPLAN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HOMEPLAN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(HOMEPLAN_WERROR "Treat compiler warnings as errors (the CI build)" OFF)

add_library(homeplan_common INTERFACE)
target_compile_options(homeplan_common INTERFACE
  -Wall -Wextra)
if(HOMEPLAN_WERROR)
  target_compile_options(homeplan_common INTERFACE -Werror)
endif()
target_compile_definitions(homeplan_common INTERFACE
  QT_NO_KEYWORDS)
# Position-independent code (the layers go into homeplan_app.so) that still
# calls and inlines its own functions directly: nothing replaces them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
  target_compile_options(homeplan_common INTERFACE -fno-semantic-interposition)
endif()
if(HOMEPLAN_SANITIZE)
  target_compile_options(homeplan_common INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(homeplan_common INTERFACE -fsanitize=address,undefined)
endif()

# A GoogleTest executable registered with ctest.
#   homeplan_gtest(NAME name SOURCES ... LIBS ... [GUI] [CORE])
# GUI tests run on Qt's offscreen platform and bring their own main().
# CORE tests need no Qt; make test also runs them under the sanitizers
# (target core_tests, ctest label "core").
include(GoogleTest)
if(NOT TARGET core_tests)
  add_custom_target(core_tests)
endif()
function(homeplan_gtest)
  cmake_parse_arguments(T "GUI;CORE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE homeplan_common ${T_LIBS} GTest::gtest)
  set(env "HOMEPLAN_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${HOMEPLAN_TEST_ENV})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  if(T_CORE)
    set_tests_properties(${T_NAME} PROPERTIES LABELS core)
    add_dependencies(core_tests ${T_NAME})
  endif()
endfunction()

# ccache, where installed, shares compiled objects between build folders.
find_program(HOMEPLAN_CCACHE ccache)
if(HOMEPLAN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  get_filename_component(_ccache_base "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${_ccache_base}
      ${HOMEPLAN_CCACHE})
endif()

# With HOMEPLAN_FUZZ (clang only) every library is built with the fuzzer's
# coverage and the sanitizers, so a fuzz target links the library it tests.
if(HOMEPLAN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HOMEPLAN_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  target_compile_options(homeplan_common INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(homeplan_common INTERFACE -fsanitize=address,undefined)
  add_custom_target(fuzzers)
endif()

# A libFuzzer target, part of the target "fuzzers" that make fuzz builds and
# runs: NAME.cpp linked with the libraries it tests.
#   homeplan_fuzz_target(NAME name LIBS ...)
function(homeplan_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "LIBS" ${ARGN})
  add_executable(${F_NAME} EXCLUDE_FROM_ALL ${F_NAME}.cpp)
  target_link_libraries(${F_NAME} PRIVATE homeplan_common ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(fuzzers ${F_NAME})
endfunction()
