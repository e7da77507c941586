# homeplan.exe and dataconv.exe for 64-bit Windows, linked statically against
# the Qt that scripts/build-qt-mingw.sh builds (make windows):
#   <qt>/bin/qt-cmake -S . -B build/windows -DHOMEPLAN_WINDOWS_PROGRAMS=ON
# The programs only: the tests of this build are the Linux ones, the core's
# under Wine (cmake/WindowsCore.cmake) and the smoke test of the programs
# (scripts/windows-smoke-test.sh).
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
set(CMAKE_AUTOMOC ON)

# No DLLs of mingw's runtime beside the programs.
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(core)
include(cmake/Cp932.cmake)
add_subdirectory(gui)
add_subdirectory(convert)

add_executable(homeplan main.cpp)
target_link_libraries(homeplan PRIVATE homeplan_shell)
set_target_properties(homeplan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Programs of the windows subsystem: started from the start menu they open
# their window and no console beside it. Their command lines (--list, --pdf,
# ...) write to the console they were started from (UseParentConsole), or to
# the file or pipe their output is redirected to.
set_target_properties(homeplan dataconv PROPERTIES WIN32_EXECUTABLE ON)

# The static plugins: the Windows platform and style, and printing.
foreach(program homeplan dataconv)
  foreach(plugin QWindowsIntegrationPlugin QWindowsVistaStylePlugin QWindowsPrinterSupportPlugin)
    if(TARGET Qt6::${plugin})
      qt_import_plugins(${program} INCLUDE Qt6::${plugin})
    endif()
  endforeach()
endforeach()
