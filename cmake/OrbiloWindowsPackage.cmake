# Orbilo for Windows: the one program, orbilo.exe, in a setup program made
# with NSIS (`cpack -G NSIS`: orbilo-<version>-setup.exe) and in a zip file for
# people who do not install (`cpack -G ZIP`: orbilo-<version>-windows-x64.zip).
# Included from OrbiloInstall.cmake in a Windows build.

# The setup puts the program straight into its folder under Program Files,
# with the licence beside it; the uninstaller lands there too. The licence
# text is LICENSE with Windows' line ends, as LICENSE.txt, which Windows opens
# with a double click.
set(ORBILO_LICENSE_TXT "${PROJECT_BINARY_DIR}/packaging/windows/LICENSE.txt")
configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${ORBILO_LICENSE_TXT}" @ONLY NEWLINE_STYLE CRLF)
install(TARGETS orbilo RUNTIME DESTINATION . COMPONENT orbilo)
install(FILES "${ORBILO_LICENSE_TXT}" DESTINATION . COMPONENT orbilo)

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
# The values below reach the NSIS script as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
# Per generator: the file names (cmake/OrbiloCPackWindows.cmake).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/OrbiloCPackWindows.cmake")

# The Start-menu entry "Orbilo" for orbilo.exe.
set(CPACK_PACKAGE_EXECUTABLES "orbilo" "Orbilo")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")

# The setup program itself: a 64-bit Unicode installer (the program is
# 64-bit, CPACK_NSIS_DEFINES below), installing under the 64-bit Program
# Files, with Orbilo's icon on the setup, the uninstaller and the entry in the
# list of installed programs.
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Orbilo")
set(CPACK_NSIS_DISPLAY_NAME "Orbilo ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON "${ORBILO_ICO_FILE}")
set(CPACK_NSIS_MUI_UNIICON "${ORBILO_ICO_FILE}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "orbilo.exe")
set(CPACK_NSIS_URL_INFO_ABOUT "https://orbilo.example")
set(CPACK_NSIS_CONTACT "team@orbilo.example")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# Under the pages, where NSIS would name itself (the code itself: CPack's
# form trims the text, which the Linux makensis cannot do).
set(CPACK_NSIS_BRANDING_TEXT_CODE "BrandingText \"Orbilo ${PROJECT_VERSION}\"")

# The licence page shows the GPL after a short note; nobody has to accept it
# to use the program, so the page has the Next button and says to click it,
# in the language of the setup, instead of "I Agree".
set(ORBILO_SETUP_LICENCE "${PROJECT_BINARY_DIR}/packaging/windows/setup-licence.txt")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" orbilo_licence_text)
file(CONFIGURE OUTPUT "${ORBILO_SETUP_LICENCE}" NEWLINE_STYLE CRLF CONTENT
  "Orbilo ${PROJECT_VERSION}, rekenhulp voor astrologen
Copyright (C) 2026 Het Orbilo-team

Orbilo is vrije software: u mag het verspreiden en wijzigen onder de
voorwaarden van de GNU General Public License, versie 3 of (naar uw keuze)
een latere versie (GPL-3.0-or-later). Om Orbilo te gebruiken hoeft u niets
te aanvaarden. De volledige tekst van de licentie volgt hieronder en staat
na de installatie als LICENSE.txt bij het programma.


@orbilo_licence_text@" @ONLY)
set(CPACK_NSIS_LICENSE_PAGE "!define MUI_LICENSEPAGE_BUTTON \"$(^NextBtn)\"
  !define MUI_LICENSEPAGE_TEXT_BOTTOM \"$(^ClickNext)\"
  !insertmacro MUI_PAGE_LICENSE \"${ORBILO_SETUP_LICENCE}\"")

# The finish page offers to start Orbilo ("Orbilo starten" in Dutch).
set(CPACK_NSIS_MUI_FINISHPAGE_RUN "orbilo.exe")

# The setup speaks Dutch, the program's language, on every page and in every
# shortcut and box, whatever the language of Windows: of the languages the
# generic script offers only Dutch is built in (the Modern UI's own macro
# for a language, for Dutch alone). The details of the installation, where
# the generic script writes English lines, stay hidden.
set(orbilo_dutch_only "!macroundef MUI_LANGUAGE
  !macro MUI_LANGUAGE NLFID
    !if \"\${NLFID}\" == \"Dutch\"
      !insertmacro MUI_INSERT
      LoadLanguageFile \"\${NSISDIR}\\Contrib\\Language files\\Dutch.nlf\"
      !insertmacro LANGFILE_INCLUDE_WITHDEFAULT \"\${NSISDIR}\\Contrib\\Language files\\Dutch.nsh\" \"\${NSISDIR}\\Contrib\\Language files\\English.nsh\"
    !endif
  !macroend
  ShowInstDetails nevershow
  ShowUninstDetails nevershow")

# The setup program's own version information, in Dutch like the program's.
set(orbilo_version4 "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
# No file's modification time is stored in the setup program (the installed
# files take the time of their installation), so that two builds of one
# commit give the same bytes.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
  SetDateSave off
  ${orbilo_dutch_only}
  !include \"FileFunc.nsh\"
  VIProductVersion ${orbilo_version4}
  VIFileVersion ${orbilo_version4}
  VIAddVersionKey /LANG=1043 \"ProductName\" \"Orbilo\"
  VIAddVersionKey /LANG=1043 \"CompanyName\" \"Het Orbilo-team\"
  VIAddVersionKey /LANG=1043 \"FileDescription\" \"Orbilo ${PROJECT_VERSION} installeren\"
  VIAddVersionKey /LANG=1043 \"FileVersion\" \"${PROJECT_VERSION}\"
  VIAddVersionKey /LANG=1043 \"ProductVersion\" \"${PROJECT_VERSION}\"
  VIAddVersionKey /LANG=1043 \"LegalCopyright\" \"Copyright (C) 2026 Het Orbilo-team; GPL-3.0-or-later\"
  VIAddVersionKey /LANG=1043 \"OriginalFilename\" \"orbilo-${PROJECT_VERSION}-setup.exe\"
  VIAddVersionKey /LANG=1043 \"Comments\" \"Vrije software onder de GNU General Public License, versie 3 of later (GPL-3.0-or-later)\"")

# The entry among the installed programs: where Orbilo is and how much room it
# takes (in KiB), and no Modify or Repair button (numbers, as Windows reads
# them, where the generic setup writes texts). The uninstall shortcut in the
# Start menu is Dutch like the rest of the program (when the user chose to
# have no shortcuts, there is none to rename).
set(orbilo_uninstall_key
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(orbilo_uninstall_link "Orbilo verwijderen.lnk")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX \"${orbilo_uninstall_key}\" \"InstallLocation\" \"$INSTDIR\"
  WriteRegDWORD SHCTX \"${orbilo_uninstall_key}\" \"NoModify\" 1
  WriteRegDWORD SHCTX \"${orbilo_uninstall_key}\" \"NoRepair\" 1
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  WriteRegDWORD SHCTX \"${orbilo_uninstall_key}\" \"EstimatedSize\" $0
  Rename \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Uninstall.lnk\" \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${orbilo_uninstall_link}\"")
# A version installed before is uninstalled first, without a question (the
# generic script asks in English), wherever it was installed.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "
  ReadRegStr $0 SHCTX \"${orbilo_uninstall_key}\" \"UninstallString\"
  ReadRegStr $1 SHCTX \"${orbilo_uninstall_key}\" \"InstallLocation\"
  StrCmp $0 \"\" +3
  StrCmp $1 \"\" +2
  ExecWait '$0 /S _?=$1'")
# Run after the generic uninstaller has removed its files, its shortcuts and
# its key under the vendor's: the Dutch shortcut, and the vendor's key once
# empty. Then the uninstaller's own file, once more: the uninstaller that the
# user starts copies itself into the temporary folder, starts the copy and
# ends, and the copy removes the files; on a busy machine the copy can come to
# that file before the first one has ended, and a running program's file
# cannot be removed. It is tried again every 100 ms, for up to 20 seconds,
# and then the folder removed, so that nothing stays behind. (Run in place,
# as a new setup runs it with _?=, it is its own file, to be overwritten.)
# Twice in the generic script, so with relative jumps rather than labels.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${orbilo_uninstall_link}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  StrCmp \"$EXEDIR\" \"$INSTDIR\" +9
  StrCpy $R9 0
  IfFileExists \"$INSTDIR\\Uninstall.exe\" 0 +6
  Delete \"$INSTDIR\\Uninstall.exe\"
  IntOp $R9 $R9 + 1
  IntCmp $R9 200 +3
  Sleep 100
  Goto -5
  RMDir \"$INSTDIR\"")

include(CPack)
