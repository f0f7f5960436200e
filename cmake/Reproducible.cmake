# Everything a release holds is made the same, bit for bit, from the same
# sources: whatever the folder, time, user or umask of the build.
#
# TARNWICK_SOURCE_DATE_EPOCH is the one time the packaging writes (file times
# in the zips and the Debian package): SOURCE_DATE_EPOCH when set, otherwise
# the time of the commit, from the source tarball's cmake/source-date-epoch
# (filled in by git archive) or from git itself.

set(TarnwickEpochFile ${PROJECT_SOURCE_DIR}/cmake/source-date-epoch)
set(TarnwickEpochFrom "")
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(TARNWICK_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
    set(TarnwickEpochFrom "SOURCE_DATE_EPOCH")
else()
    file(READ ${TarnwickEpochFile} TarnwickEpochText)
    string(STRIP "${TarnwickEpochText}" TarnwickEpochText)
    if(TarnwickEpochText MATCHES "^[0-9]+$")
        set(TARNWICK_SOURCE_DATE_EPOCH ${TarnwickEpochText})
        set(TarnwickEpochFrom "the source tarball")
    else()
        find_package(Git QUIET)
        if(GIT_FOUND)
            execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE TarnwickCommitTime OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE TarnwickGitStatus ERROR_QUIET)
            if(TarnwickGitStatus EQUAL 0 AND TarnwickCommitTime MATCHES "^[0-9]+$")
                set(TARNWICK_SOURCE_DATE_EPOCH ${TarnwickCommitTime})
                set(TarnwickEpochFrom "the commit")
                # A new commit or another branch configures again, so that
                # the time follows the sources.
                execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse
                        --git-path HEAD --git-path packed-refs --symbolic-full-name HEAD
                    OUTPUT_VARIABLE TarnwickGitPaths OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                string(REPLACE "\n" ";" TarnwickGitPaths "${TarnwickGitPaths}")
                list(GET TarnwickGitPaths 2 TarnwickHeadRef)
                if(TarnwickHeadRef MATCHES "^refs/")
                    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --git-path ${TarnwickHeadRef}
                        OUTPUT_VARIABLE TarnwickRefPath OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
                    list(APPEND TarnwickGitPaths ${TarnwickRefPath})
                endif()
                foreach(path IN LISTS TarnwickGitPaths)
                    if(NOT IS_ABSOLUTE "${path}")
                        set(path ${PROJECT_SOURCE_DIR}/${path})
                    endif()
                    if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
                        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
                    endif()
                endforeach()
            endif()
        endif()
    endif()
endif()
if(NOT TarnwickEpochFrom)
    # Neither git nor a tarball of its: one fixed time rather than the
    # build's, 1980-01-01, the first a zip can hold.
    set(TARNWICK_SOURCE_DATE_EPOCH 315532800)
    set(TarnwickEpochFrom "no commit: a fixed time")
endif()
message(STATUS "Release file times: ${TARNWICK_SOURCE_DATE_EPOCH} (from ${TarnwickEpochFrom})")

# No folder names in what the compiler writes into a release (file names in
# messages and debugging information): the sources are ".", the build folder
# "build". The other builds keep them, for the debugger.
add_compile_options(
    $<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
    $<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>)

if(WIN32)
    # A PE file's header holds the time of its link unless told not to.
    add_link_options(-Wl,--no-insert-timestamp)
elseif(NOT EMSCRIPTEN)
    # The build id, a hash of the program's own bytes, never a random one.
    add_link_options(-Wl,--build-id=sha1)
endif()
