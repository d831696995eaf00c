# Orbilo for Windows: the one program, orbilo.exe, in a setup program made
# with NSIS (`cpack -G NSIS`: orbilo-<version>-setup.exe) and in a zip file for
# people who do not install (`cpack -G ZIP`: orbilo-<version>-windows-x64.zip).
# Included from OrbiloInstall.cmake in a Windows build.

# The setup puts the program straight into its folder under Program Files;
# the uninstaller lands beside it.
install(TARGETS orbilo RUNTIME DESTINATION . COMPONENT orbilo)

set(CPACK_PACKAGE_NAME "Orbilo")
set(CPACK_PACKAGE_VENDOR "Het Orbilo-team")
set(CPACK_PACKAGE_CONTACT "Het Orbilo-team <team@orbilo.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://orbilo.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orbilo, rekenhulp voor astrologen")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orbilo")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Orbilo")
set(CPACK_STRIP_FILES ON)
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_GENERATOR "NSIS;ZIP")
# Per generator: the file names (cmake/OrbiloCPackWindows.cmake).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/OrbiloCPackWindows.cmake")

# The Start-menu entry "Orbilo" for orbilo.exe.
set(CPACK_PACKAGE_EXECUTABLES "orbilo" "Orbilo")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")

# The setup program itself: a 64-bit Unicode installer (the program is
# 64-bit), installing under the 64-bit Program Files, with Orbilo's icon on the
# setup, the uninstaller and the entry in the list of installed programs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Orbilo")
set(CPACK_NSIS_DISPLAY_NAME "Orbilo ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON "${ORBILO_ICO_FILE}")
set(CPACK_NSIS_MUI_UNIICON "${ORBILO_ICO_FILE}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "orbilo.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "https://orbilo.example")
set(CPACK_NSIS_CONTACT "team@orbilo.example")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")

include(CPack)
