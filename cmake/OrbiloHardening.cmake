# Hardening of the Linux build (option ORBILO_HARDENING): Debian's build
# flags with every hardening feature on, as `dpkg-buildflags` gives them with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all: the stack protector (strong),
# _FORTIFY_SOURCE=2, format-string checks, read-only relocations and immediate
# binding (-z relro -z now), a position-independent program; and the stack
# clash protection and x86 control-flow protection (-fcf-protection) that
# Debian 12's dpkg does not add yet. Optimisation and debug information stay
# the build type's: -O and -g are left out of Debian's flags. Where
# dpkg-buildflags is missing (another distribution), the same flags are given
# as written here. For every target of the build, tests included.
if(WIN32)
  message(STATUS "ORBILO_HARDENING applies to ELF builds only; the Windows build has its own")
  return()
endif()
if(ORBILO_SANITIZE)
  message(FATAL_ERROR "ORBILO_HARDENING and ORBILO_SANITIZE exclude each other: "
                      "_FORTIFY_SOURCE's checked calls bypass AddressSanitizer")
endif()

find_program(ORBILO_DPKG_BUILDFLAGS dpkg-buildflags)
if(ORBILO_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # From the source folder, so that -ffile-prefix-map maps it to ".".
    # For the architecture built, which a cross build names.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              DEB_HOST_ARCH=${ORBILO_DEB_ARCHITECTURE}
              ${ORBILO_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g)")
    set(orbilo_hardening_${kind} ${flags})
  endforeach()
else()
  set(orbilo_hardening_CPPFLAGS -Wdate-time -D_FORTIFY_SOURCE=2)
  set(orbilo_hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(orbilo_hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()

include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  list(FILTER orbilo_hardening_CXXFLAGS EXCLUDE REGEX "^${flag}(=|$)")
  string(MAKE_C_IDENTIFIER "ORBILO_CXX_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    list(APPEND orbilo_hardening_CXXFLAGS ${flag})
  endif()
endforeach()

message(STATUS "Hardening: ${orbilo_hardening_CPPFLAGS} ${orbilo_hardening_CXXFLAGS} "
               "${orbilo_hardening_LDFLAGS}")
add_compile_options(${orbilo_hardening_CPPFLAGS} ${orbilo_hardening_CXXFLAGS})
add_link_options(${orbilo_hardening_LDFLAGS})
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
