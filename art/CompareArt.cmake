# Runs the art generator into a scratch folder and checks that its output and
# the committed pictures are the same files, byte for byte.
#   cmake -DGENERATOR=<tarnwick-art> -DCOMMITTED=<art folder> -DSCRATCH=<folder> -P CompareArt.cmake

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${GENERATOR}" "${SCRATCH}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the art generator failed: ${result}")
endif()

set(PictureGlobs *.bmp *.ico *.png)
list(TRANSFORM PictureGlobs PREPEND "${SCRATCH}/" OUTPUT_VARIABLE generatedGlobs)
list(TRANSFORM PictureGlobs PREPEND "${COMMITTED}/" OUTPUT_VARIABLE committedGlobs)
file(GLOB_RECURSE generated RELATIVE "${SCRATCH}" ${generatedGlobs})
file(GLOB_RECURSE committed RELATIVE "${COMMITTED}" ${committedGlobs})
if(NOT generated)
  message(FATAL_ERROR "the art generator wrote no pictures")
endif()

set(stale "")
foreach(picture IN LISTS generated)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${picture}" "${COMMITTED}/${picture}"
                  RESULT_VARIABLE different OUTPUT_QUIET ERROR_QUIET)
  if(NOT different EQUAL 0)
    list(APPEND stale "${picture}")
  endif()
endforeach()
# A picture the generator no longer makes would otherwise linger unnoticed.
list(REMOVE_ITEM committed ${generated})
if(stale OR committed)
  message(FATAL_ERROR "art/ is out of date with its text maps; rebuild the target regenerate-art.\n"
                      "  differing: ${stale}\n  not generated: ${committed}")
endif()
list(LENGTH generated count)
message(STATUS "${count} pictures match their text maps")
