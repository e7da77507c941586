# The code page 932 conversion without Qt (gui/widgets/Cp932.cpp) and its
# table test, which every build runs: the Linux build writes the whole table
# it finds to cp932-table.txt, the Windows build (under Wine) compares its
# own table with that file (HOMEPLAN_CP932_REFERENCE).
add_library(homeplan_cp932 STATIC ${CMAKE_SOURCE_DIR}/gui/widgets/Cp932.cpp)
target_link_libraries(homeplan_cp932 PUBLIC homeplan_common)
target_include_directories(homeplan_cp932 PUBLIC ${CMAKE_SOURCE_DIR})

if(HOMEPLAN_CP932_REFERENCE)
  set(_cp932_env "HOMEPLAN_CP932_REFERENCE=${HOMEPLAN_CP932_REFERENCE}")
else()
  set(_cp932_env "HOMEPLAN_CP932_TABLE_OUT=${CMAKE_BINARY_DIR}/cp932-table.txt")
endif()
if(BUILD_TESTING)
  homeplan_gtest(NAME cp932_table_tests CORE ENV ${_cp932_env}
    SOURCES ${CMAKE_SOURCE_DIR}/gui/widgets/tests/cp932_table_test.cpp LIBS homeplan_cp932)
endif()
