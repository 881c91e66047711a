# Cross-compiles Tarvil for 64-bit Windows with Debian's mingw-w64 (x86_64-w64-mingw32, GCC 12):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The programs are linked statically (no libstdc++, libgcc or winpthread DLL beside them), with no
# time stamp in their headers, and ctest runs the test programs through Wine (scripts/wine-run.sh,
# which runs Wine as an ordinary user with a prefix of its own).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVIL_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model: with Debian's other one (win32) GCC 12 has no std::mutex, which
# GoogleTest needs. Linked statically, its thread library adds no DLL.
set(CMAKE_C_COMPILER ${TARVIL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVIL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVIL_MINGW_TRIPLE}-windres)

# Libraries and headers come from the cross toolchain's own tree (and a Windows Qt installed
# under it, if any); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVIL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the program's header, so that the same sources give the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
