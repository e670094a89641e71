# Helpers shared by the library, the host and the tests.

# System libraries the plug-in's code uses.
set(SOMBREL_SYSTEM_LIBS
  ole32 oleaut32 uuid comctl32 shlwapi shell32 version ws2_32
  windowscodecs msimg32 gdi32 user32 advapi32 uxtheme)

# A test executable, run once under Wine by CTest.
#   sombrel_test(NAME SOURCES ... [WHITEBOX] [DESKTOP] [REGISTRY] [LIBS ...])
# WHITEBOX tests link every layer and the library's resources and make their
# own executable the plug-in's module; the others load the real sombrel.dll.
# DESKTOP tests use the one display, cursor and focus of the run (showing a
# window is enough: it can cover the cursor of another test), REGISTRY
# tests register and unregister the plug-in: each kind takes turns, and the
# rest run in parallel.
function(sombrel_test name)
  cmake_parse_arguments(T "WHITEBOX;DESKTOP;REGISTRY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(T_WHITEBOX)
    # A layer's own headers live beside its sources; a white-box test names
    # them by layer as it names the public ones ("panel/png_button.h").
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:sombrel_res> $<TARGET_OBJECTS:sombrel_test_whitebox>)
    target_link_libraries(${name} PRIVATE sombrel_layers sombrel_res_ids)
  endif()
  target_link_libraries(${name} PRIVATE sombrel_test_support GTest::gtest_main ${T_LIBS} ${SOMBREL_SYSTEM_LIBS})
  add_dependencies(${name} sombrel)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(locks "")
  if(T_DESKTOP)
    list(APPEND locks desktop)
  endif()
  if(T_REGISTRY)
    list(APPEND locks registry)
  endif()
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine
    TIMEOUT 600
    # Wine ends a process that crashed inside a test with exit code 0: its
    # crash report must fail the run.
    FAIL_REGULAR_EXPRESSION "Unhandled exception|Unhandled page fault"
    ENVIRONMENT "SOMBREL_WINE_ENV=${CMAKE_BINARY_DIR}/wine/env")
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

# A test that runs in the prefix whose screen has 144 DPI (tests/CMakeLists.txt
# makes it) instead of the run's own, taking turns at its one display.
function(sombrel_in_dpi144_prefix name)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_dpi144
    RESOURCE_LOCK desktop_dpi144
    ENVIRONMENT "SOMBREL_WINE_ENV=${CMAKE_BINARY_DIR}/wine-dpi144/env")
endfunction()

# The same for the prefix whose screen has 192 DPI: a second run of a test
# executable there, as NAME.
function(sombrel_in_dpi192_prefix name target)
  add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED wine_dpi192
    RESOURCE_LOCK desktop_dpi192
    TIMEOUT 600
    FAIL_REGULAR_EXPRESSION "Unhandled exception|Unhandled page fault"
    ENVIRONMENT "SOMBREL_WINE_ENV=${CMAKE_BINARY_DIR}/wine-dpi192/env")
endfunction()
