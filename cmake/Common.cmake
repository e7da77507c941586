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

# A GoogleTest program, each of its test cases an entry of its own in ctest
# (named <program>.<Suite>.<Case>; listed when ctest starts, so building
# runs nothing):
#   homeplan_gtest(NAME name SOURCES ... [LIBS ...] [ENV VAR=value ...] [GUI] [CORE])
# A program in core/<folder>/tests or gui/<layer>/tests
# links that layer's library (homeplan_core, homeplan_<layer>) without naming
# it, and may link nothing of a layer above: configuring stops when LIBS
# brings one in.
# GUI tests run on Qt's offscreen platform and bring their own main()
# (homeplan_gui_test_main, or one of their own).
# CORE tests need no Qt; make test also runs them under the sanitizers
# (target core_tests, ctest label "core").
# Every case runs as a process of its own, and ctest runs several at once:
# a case writes only into a folder of its own (tests/TempFolderTest.h;
# window tests start in a fresh working folder of their process).
include(GoogleTest)
if(NOT TARGET core_tests)
  add_custom_target(core_tests)
endif()
set(HOMEPLAN_GUI_LAYERS homeplan_text homeplan_list homeplan_widgets homeplan_reports
    homeplan_masters homeplan_sheets homeplan_records homeplan_shell)

# The targets that linking `targets` brings in, themselves included.
function(homeplan_linked_targets out)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(NOT TARGET "${t}" OR "${t}" IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${t}")
    get_target_property(deps "${t}" INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(homeplan_gtest)
  cmake_parse_arguments(T "GUI;CORE" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  # The layer whose tests these are, from the folder.
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(layer)
  if(folder MATCHES "^core(/[a-z]+)?/tests$")
    set(layer homeplan_core)
  elseif(folder MATCHES "^gui/([a-z]+)/tests$")
    set(layer homeplan_${CMAKE_MATCH_1})
  endif()
  if(layer AND TARGET ${layer})
    homeplan_linked_targets(allowed ${layer})
    homeplan_linked_targets(linked ${layer} ${T_LIBS})
    foreach(t IN LISTS linked)
      if(t IN_LIST HOMEPLAN_GUI_LAYERS AND NOT t IN_LIST allowed)
        message(FATAL_ERROR "${T_NAME} (${folder}) links ${t}, a layer above ${layer}: "
                "a test of the program as a whole belongs in gui/shell/tests")
      endif()
    endforeach()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE homeplan_common ${layer} ${T_LIBS} GTest::gtest)
  set(env "HOMEPLAN_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${HOMEPLAN_TEST_ENV} ${T_ENV})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test)
    # The smallest screen of the users' PCs, not the offscreen plugin's 800 x 600.
    list(APPEND env "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/screen-1366x768.json")
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(T_CORE)
    add_dependencies(core_tests ${T_NAME})
  endif()
  # A parameterised case keeps GoogleTest's own name (Suite/Case.Name/0, or
  # what the test's name generator gives), not its value printed, which may
  # hold addresses that change from run to run.
  gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES)
  # The cases' properties, given once ctest has listed them (a list such as
  # the environment does not pass through gtest_discover_tests whole).
  set(labels)
  if(T_CORE)
    set(labels core)
  endif()
  set(props "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake")
  file(WRITE "${props}" "foreach(t IN LISTS ${T_NAME}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT [==[${env}]==]\n"
    "    LABELS [==[${labels}]==] FIXTURES_REQUIRED [==[${HOMEPLAN_TEST_FIXTURES}]==]\n"
    "    TIMEOUT 600)\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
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
