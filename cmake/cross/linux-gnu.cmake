# Cross build for Linux on another processor with Debian's <processor>-linux-gnu
# compilers; the tests run under qemu-user. The toolchain file of each
# processor sets orbilo_cross_processor and includes this one.
set(orbilo_cross_triplet ${orbilo_cross_processor}-linux-gnu)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${orbilo_cross_processor})
set(CMAKE_C_COMPILER ${orbilo_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${orbilo_cross_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${orbilo_cross_triplet})
# The target's C library: the multiarch one where it is installed (Qt's
# multiarch libraries need it, and the cross compiler's copy may be an older
# release that must not be mixed with it), else the cross compiler's copy.
if(EXISTS /usr/lib/${orbilo_cross_triplet}/libc.so.6)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${orbilo_cross_processor} -L /)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${orbilo_cross_processor} -L /usr/${orbilo_cross_triplet})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${orbilo_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
