# Cross-compiling for 64-bit Windows with Debian's mingw-w64 GCC, in its
# -posix threading variant (std::thread and std::mutex need it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBILO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBILO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBILO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBILO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ORBILO_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${ORBILO_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

set(CMAKE_FIND_ROOT_PATH /usr/${ORBILO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built for Windows run under Wine.
find_program(ORBILO_WINE NAMES wine64 wine)
if(ORBILO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORBILO_WINE})
endif()
