# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads).
# The runtime is linked statically, so the programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TarnwickMingwPrefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TarnwickMingwPrefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TarnwickMingwPrefix}-g++-posix)
set(CMAKE_RC_COMPILER ${TarnwickMingwPrefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TarnwickMingwPrefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
