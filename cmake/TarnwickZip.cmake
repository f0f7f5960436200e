# Zips made the same way every time (cmake/deterministic-zip.py): Debian's
# own python3, whose zlib is the system's, rather than another on the PATH.
find_program(TARNWICK_PYTHON NAMES python3 HINTS /usr/bin REQUIRED)
set(TarnwickZipTool ${CMAKE_CURRENT_LIST_DIR}/deterministic-zip.py)

# Usage: tarnwick_zip_command(ZIP FOLDER [TOP]): the command that zips FOLDER
# into ZIP, every entry under TOP/ when given, into the variable
# TarnwickZipCommand.
macro(tarnwick_zip_command zip folder)
    set(TarnwickZipCommand ${TARNWICK_PYTHON} ${TarnwickZipTool}
        ${TARNWICK_SOURCE_DATE_EPOCH} ${zip} ${folder} ${ARGN})
endmacro()
