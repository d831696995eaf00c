# Cross build for s390x Linux with Debian's s390x-linux-gnu compilers.
set(orbilo_cross_processor s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
