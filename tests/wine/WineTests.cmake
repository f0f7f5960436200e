# Windows test programs run under Wine through the cross-compiling emulator,
# all in one Wine prefix in the build tree and one Wine server that the CTest
# fixture "wine" starts before the first and stops after the last; a test
# run under Wine names it in FIXTURES_REQUIRED.

# GoogleTest from Debian's sources, built for the target.
set(TARNWICK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${TARNWICK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${TARNWICK_GOOGLETEST_SOURCE}: install the googletest package")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARNWICK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Debian's wine64 lives outside PATH; calling it directly also spares the
# wrapper's note about a missing 32-bit Wine.
find_program(TARNWICK_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
find_program(TARNWICK_WINESERVER NAMES wineserver wineserver64 PATHS /usr/lib/wine REQUIRED)
set(TarnwickWinePrefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(TarnwickWineScripts ${CMAKE_CURRENT_LIST_DIR})

# Every test program of the targets made from here on runs through this.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${TarnwickWineScripts}/wine-run.sh;${TARNWICK_WINE};${TarnwickWinePrefix})

add_test(NAME wine_start
    COMMAND ${TarnwickWineScripts}/wine-prefix.sh start ${TARNWICK_WINE} ${TARNWICK_WINESERVER} ${TarnwickWinePrefix})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)
add_test(NAME wine_stop
    COMMAND ${TarnwickWineScripts}/wine-prefix.sh stop ${TARNWICK_WINE} ${TARNWICK_WINESERVER} ${TarnwickWinePrefix})
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120)
