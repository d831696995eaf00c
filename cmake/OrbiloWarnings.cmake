# orbilo_warnings(<target>): the project's warning set, as errors when
# ORBILO_WERROR is on.
function(orbilo_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wdouble-promotion -Wimplicit-fallthrough
    # Arithmetic must follow IEEE exactly: no contraction into fused operations.
    -ffp-contract=off)
  if(ORBILO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
