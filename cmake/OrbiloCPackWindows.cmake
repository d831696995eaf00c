# Read by cpack once per generator of the Windows packages: each package's
# file name.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "orbilo-${CPACK_PACKAGE_VERSION}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "orbilo-${CPACK_PACKAGE_VERSION}-windows-x64")
endif()
