# Installation and packaging of the program `orbilo`: what `cmake --install`
# puts where, the Windows resources, and the Debian package made by
# `cpack -G DEB`. Included from the top-level CMakeLists.txt after the program
# is defined; does nothing when the window is not built.
if(NOT TARGET orbilo)
  return()
endif()

include(GNUInstallDirs)
find_package(Qt6 6.2 REQUIRED COMPONENTS Gui)

set(ORBILO_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(ORBILO_ICON_XPM "${PROJECT_SOURCE_DIR}/window/pictures/icon.xpm")
set(ORBILO_ICON_16_XPM "${ORBILO_PACKAGING_DIR}/icon-16.xpm")
set(ORBILO_ICON_DIR "${PROJECT_BINARY_DIR}/packaging/icons")
# Pixel pictures for the small sizes; the scalable drawing of the same design
# serves the large ones (the icon theme takes it from 64 pixels on).
set(ORBILO_ICON_SIZES 16 32 48)
set(ORBILO_ICON_SVG "${ORBILO_PACKAGING_DIR}/icons/${ORBILO_APP_ID}.svg")
set(ORBILO_ICO_FILE "${ORBILO_ICON_DIR}/orbilo.ico")

# The icons, drawn from the XPM pictures at build time by a program of the
# build machine: in a cross build (Windows), the one that a native build of
# Orbilo made, given as ORBILO_HOST_MAKE_ICONS (scripts/windows.sh does this).
if(CMAKE_CROSSCOMPILING)
  set(ORBILO_HOST_MAKE_ICONS "" CACHE FILEPATH
      "orbilo_make_icons of a native build, to draw the icons in a cross build")
  if(NOT EXISTS "${ORBILO_HOST_MAKE_ICONS}")
    message(FATAL_ERROR "A cross build needs ORBILO_HOST_MAKE_ICONS: the orbilo_make_icons "
                        "program of a native build (cmake --build --preset release "
                        "--target orbilo_make_icons)")
  endif()
  set(orbilo_make_icons_program "${ORBILO_HOST_MAKE_ICONS}")
else()
  add_executable(orbilo_make_icons "${ORBILO_PACKAGING_DIR}/make_icons.cpp")
  target_link_libraries(orbilo_make_icons PRIVATE Qt6::Gui)
  orbilo_warnings(orbilo_make_icons)
  set(orbilo_make_icons_program orbilo_make_icons)
endif()

# The Windows icon's 256-pixel picture, for Windows' large views, is the
# scalable drawing rendered by librsvg, as the desktop renders it.
find_program(ORBILO_RSVG_CONVERT rsvg-convert REQUIRED)
set(ORBILO_ICON_256_PNG "${ORBILO_ICON_DIR}/svg-256.png")
add_custom_command(
  OUTPUT "${ORBILO_ICON_256_PNG}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBILO_ICON_DIR}"
  COMMAND ${ORBILO_RSVG_CONVERT} --width 256 --height 256 "${ORBILO_ICON_SVG}"
          -o "${ORBILO_ICON_256_PNG}"
  DEPENDS "${ORBILO_ICON_SVG}"
  COMMENT "Rendering Orbilo's scalable icon at 256 pixels"
  VERBATIM)

set(orbilo_icon_files "")
foreach(size IN LISTS ORBILO_ICON_SIZES)
  list(APPEND orbilo_icon_files "${ORBILO_ICON_DIR}/${size}.png")
endforeach()
add_custom_command(
  OUTPUT ${orbilo_icon_files} "${ORBILO_ICO_FILE}"
  COMMAND ${orbilo_make_icons_program} "${ORBILO_ICON_XPM}" "${ORBILO_ICON_16_XPM}"
          "${ORBILO_ICON_256_PNG}" "${ORBILO_ICON_DIR}"
  DEPENDS ${orbilo_make_icons_program} "${ORBILO_ICON_XPM}" "${ORBILO_ICON_16_XPM}"
          "${ORBILO_ICON_256_PNG}"
  COMMENT "Drawing Orbilo's icons"
  VERBATIM)
add_custom_target(orbilo_icons ALL DEPENDS ${orbilo_icon_files} "${ORBILO_ICO_FILE}")

# The Windows resources: icon, manifest and version information. The .rc file
# is written for every platform (the tests compile it), but only a Windows
# build adds it to a program.
set(ORBILO_MANIFEST_FILE "${ORBILO_PACKAGING_DIR}/windows/orbilo.manifest")
set(ORBILO_RC_FILE "${PROJECT_BINARY_DIR}/packaging/windows/orbilo.rc")
configure_file("${ORBILO_PACKAGING_DIR}/windows/orbilo.rc.in" "${ORBILO_RC_FILE}" @ONLY)

# orbilo_windows_resources(<target>): on Windows, gives <target> Orbilo's icon,
# manifest and version information; elsewhere does nothing.
function(orbilo_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  target_sources(${target} PRIVATE "${ORBILO_RC_FILE}")
  set_source_files_properties("${ORBILO_RC_FILE}" TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${ORBILO_ICO_FILE};${ORBILO_MANIFEST_FILE}")
  add_dependencies(${target} orbilo_icons)
  if(MSVC)
    # The manifest comes from the .rc file; the linker must not add its own.
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
orbilo_windows_resources(orbilo)

if(WIN32)
  include(OrbiloWindowsPackage)
  return()
endif()

# The manual page and the changelog, compressed as Debian keeps them: gzip
# at its best, without the file's name and time, so that every build gives
# the same bytes.
find_program(ORBILO_GZIP gzip REQUIRED)
set(ORBILO_DOC_DIR "${PROJECT_BINARY_DIR}/packaging/doc")
set(orbilo_gzipped "")
foreach(pair "orbilo.1|${ORBILO_PACKAGING_DIR}/orbilo.1"
             "changelog|${ORBILO_PACKAGING_DIR}/debian/changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(
    OUTPUT "${ORBILO_DOC_DIR}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ORBILO_DOC_DIR}"
    COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" "${ORBILO_GZIP}" "${source}"
            "${ORBILO_DOC_DIR}/${name}.gz"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND orbilo_gzipped "${ORBILO_DOC_DIR}/${name}.gz")
endforeach()
add_custom_target(orbilo_docs ALL DEPENDS ${orbilo_gzipped})

# What `cmake --install` puts where. Only the program, its desktop files and
# its documents: the tests and the helper programs are not installed.
install(TARGETS orbilo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT orbilo)
install(FILES "${ORBILO_DOC_DIR}/orbilo.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT orbilo)
# Debian's places: the copyright file and the changelog of a package that is
# its own upstream.
install(FILES "${ORBILO_PACKAGING_DIR}/debian/copyright" "${ORBILO_DOC_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orbilo" COMPONENT orbilo)
install(FILES "${ORBILO_PACKAGING_DIR}/${ORBILO_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT orbilo)
install(FILES "${ORBILO_PACKAGING_DIR}/${ORBILO_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT orbilo)
foreach(size IN LISTS ORBILO_ICON_SIZES)
  install(FILES "${ORBILO_ICON_DIR}/${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${ORBILO_APP_ID}.png" COMPONENT orbilo)
endforeach()
install(FILES "${ORBILO_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        COMPONENT orbilo)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME "orbilo")
set(CPACK_PACKAGE_VENDOR "Het Orbilo-team")
set(CPACK_PACKAGE_CONTACT "Het Orbilo-team <team@orbilo.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://orbilo.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for astrological reckoning (Dutch)")
set(CPACK_PACKAGE_DESCRIPTION
    "Orbilo is a small desktop calculator for astrological reckoning, with a\n"
    "Dutch interface: time to arc and back, times and arcs as decimal numbers\n"
    "and back, zodiac signs with degrees to positions on the circle and back,\n"
    "and the sum of two positions.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
# One package holding the component `orbilo` only, whatever else may one day
# have install rules.
set(CPACK_COMPONENTS_ALL orbilo)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_PACKAGE_NAME "orbilo")
# The architecture of the program, not of the machine that packs it.
if(ORBILO_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${ORBILO_DEB_ARCHITECTURE}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Het Orbilo-team <team@orbilo.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orbilo.example")
# The dependencies are read from the program itself by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font the window is drawn and checked with, and Qt's own texts (the
# buttons of the message boxes) in Dutch.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-translations-l10n")

include(CPack)
