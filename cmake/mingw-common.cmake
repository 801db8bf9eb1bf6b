# Shared part of the mingw-w64 toolchain files; VORQUEN_MINGW_TRIPLET names
# the target.  The compilers must exist: a missing cross compiler is an
# error, not a silently skipped build.
find_program(CMAKE_C_COMPILER ${VORQUEN_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${VORQUEN_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER ${VORQUEN_MINGW_TRIPLET}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${VORQUEN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
