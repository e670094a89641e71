# Helpers shared by the library, the host and the tests.

# System libraries the plug-in's code uses.
set(SOMBREL_SYSTEM_LIBS
  ole32 oleaut32 uuid comctl32 shlwapi shell32 version ws2_32
  windowscodecs msimg32 gdi32 user32 advapi32 uxtheme)

# A test executable, run once under Wine by CTest.
#   sombrel_test(NAME SOURCES ... [WHITEBOX] [LIBS ...])
# WHITEBOX tests link the library and its resources and make their own
# executable the plug-in's module; the others load the real sombrel.dll.
function(sombrel_test name)
  cmake_parse_arguments(T "WHITEBOX" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  if(T_WHITEBOX)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:sombrel_res>)
    target_link_libraries(${name} PRIVATE sombrel_lib sombrel_test_whitebox_main)
  else()
    target_link_libraries(${name} PRIVATE sombrel_test_main)
  endif()
  target_link_libraries(${name} PRIVATE sombrel_test_support ${T_LIBS} ${SOMBREL_SYSTEM_LIBS})
  add_dependencies(${name} sombrel)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine
    # One display, one cursor, one focus: tests that use them take turns,
    # also under "ctest -j".
    RESOURCE_LOCK desktop
    TIMEOUT 600
    # A crash inside a test that catches it must still fail the run.
    FAIL_REGULAR_EXPRESSION "Unhandled exception|Unhandled page fault"
    ENVIRONMENT "SOMBREL_WINE_ENV=${CMAKE_BINARY_DIR}/wine/env")
endfunction()
