# Cross build for aarch64 Linux with Debian's aarch64-linux-gnu compilers.
set(orbilo_cross_processor aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
