# What goes beside the programs for trying them out: the sample portrait
# strips, one per team, and the demo ROM image.

set(TarnwickSampleStrips nekketsu hanazono reihou rengou oklahoma)
list(TRANSFORM TarnwickSampleStrips PREPEND ${PROJECT_SOURCE_DIR}/art/portraits/)
list(TRANSFORM TarnwickSampleStrips APPEND .bmp)

# Copies the sample strips into img/ beside TARGET, where the editor looks for
# them. A target of its own rather than an output list, because the program's
# folder is only known per configuration; copy_if_different touches nothing
# unchanged, and a strip rewritten in art/ is copied again on the next build.
function(tarnwick_copy_sample_portraits target)
    add_custom_target(${target}-portraits ALL
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/img
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TarnwickSampleStrips} $<TARGET_FILE_DIR:${target}>/img
        DEPENDS ${TarnwickSampleStrips}
        VERBATIM
    )
    add_dependencies(${target} ${target}-portraits)
endfunction()

# The demo image: in demo/ of the Linux build, beside the Windows program as
# it lies in the release zip.
if(WIN32)
    set(TarnwickDemoRom ${PROJECT_BINARY_DIR}/win32/demo.gb)
else()
    set(TarnwickDemoRom ${PROJECT_BINARY_DIR}/demo/demo.gb)
endif()

# Writes the demo image (target demo-rom). Its generator only writes bytes, so
# a cross build compiles it for the build machine and runs it there, needing
# no emulator; a native build makes it a target of its own over the core.
function(tarnwick_add_demo_rom)
    set(source ${PROJECT_SOURCE_DIR}/art/demo/DemoRom.cpp)
    if(CMAKE_CROSSCOMPILING)
        find_program(TARNWICK_HOST_CXX NAMES g++ c++ REQUIRED)
        set(generator ${PROJECT_BINARY_DIR}/host/tarnwick-demo-rom)
        set(sources ${source}
            ${PROJECT_SOURCE_DIR}/stats/TeamTable.cpp
            ${PROJECT_SOURCE_DIR}/stats/IntegerConversion.cpp)
        add_custom_command(
            OUTPUT ${generator}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
            COMMAND ${TARNWICK_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${sources} -o ${generator}
            DEPENDS ${sources}
            COMMENT "Building the demo image's generator for the build machine"
            VERBATIM
        )
    else()
        add_executable(tarnwick-demo-rom ${source})
        target_link_libraries(tarnwick-demo-rom PRIVATE tarnwick_stats)
        set(generator tarnwick-demo-rom)
    endif()
    add_custom_command(
        OUTPUT ${TarnwickDemoRom}
        COMMAND ${generator} ${TarnwickDemoRom}
        DEPENDS ${generator}
        COMMENT "Writing the demo ROM image ${TarnwickDemoRom}"
        VERBATIM
    )
    add_custom_target(demo-rom ALL DEPENDS ${TarnwickDemoRom})

    if(BUILD_TESTING AND NOT CMAKE_CROSSCOMPILING)
        add_test(NAME demo_rom_header
            COMMAND ${PROJECT_SOURCE_DIR}/art/demo/demo-rom-test.sh $<TARGET_FILE:tarnwick-stats> ${TarnwickDemoRom})
    endif()
endfunction()
