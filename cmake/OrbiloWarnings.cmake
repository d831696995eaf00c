# orbilo_warnings(<target>): the project's warning set, as errors when
# ORBILO_WERROR is on.
function(orbilo_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wdouble-promotion -Wimplicit-fallthrough
    # Arithmetic must follow IEEE exactly: no contraction into fused operations.
    -ffp-contract=off)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 at -O3 reports std::string appends as overlapping copies
    # (a false positive fixed in GCC 13).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ORBILO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
