# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
# Libraries built for Windows (SFML and the rest) are found in the prefixes
# named by CMAKE_FIND_ROOT_PATH on the command line, never on the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRAKMOOR_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model: with GCC 12 only that one has std::thread, which the
# game and OpenAL Soft use.
set(CMAKE_C_COMPILER ${BRAKMOOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRAKMOOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRAKMOOR_MINGW_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${BRAKMOOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs (CTest, GoogleTest's discovery) run under Wine when it is there.
find_program(BRAKMOOR_WINE64 wine64 PATHS /usr/lib/wine)
if(BRAKMOOR_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BRAKMOOR_WINE64})
endif()
