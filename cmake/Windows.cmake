# Kelvane for 64-bit Windows, cross-built with MinGW-w64 (see cmake/mingw-w64.cmake and
# scripts/windows): the program's resources, and a portable zip and an NSIS installer
# made by CPack. Included from the top CMakeLists.txt instead of the Linux install rules,
# after its Debian package settings, which it overrides.

# Resources through the toolkit's own windres call, which knows its include folders.
execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} --rescomp
                OUTPUT_VARIABLE KELVANE_RESCOMP OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(KELVANE_RESCOMP UNIX_COMMAND "${KELVANE_RESCOMP}")
set(KELVANE_RES ${CMAKE_CURRENT_BINARY_DIR}/kelvane_rc.o)
add_custom_command(OUTPUT ${KELVANE_RES}
  COMMAND ${KELVANE_RESCOMP} --include-dir=${CMAKE_CURRENT_SOURCE_DIR}/data/icons
          --include-dir=${CMAKE_CURRENT_SOURCE_DIR}/app
          -i ${CMAKE_CURRENT_SOURCE_DIR}/app/kelvane.rc -o ${KELVANE_RES}
  DEPENDS app/kelvane.rc app/kelvane.manifest data/icons/kelvane.ico
  COMMENT "Windows resources of kelvane.exe")
# The program is defined in app/; the object made here reaches its link as a file.
add_custom_target(kelvane_resources DEPENDS ${KELVANE_RES})
add_dependencies(kelvane kelvane_resources)
target_link_libraries(kelvane PRIVATE ${KELVANE_RES})
# A window program: no console window opens beside it.
set_target_properties(kelvane PROPERTIES WIN32_EXECUTABLE ON)

# Everything sits in one folder: kelvane.exe, the README and the licence texts of what
# is linked into it (wxWidgets, the MinGW-w64 and GCC run-time pieces), given by
# scripts/windows as KELVANE_LICENCE_DIR.
set(KELVANE_LICENCE_DIR "" CACHE PATH "Folder of the licence texts shipped with kelvane.exe")
install(TARGETS kelvane RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
# The toolkit's Japanese texts (stock buttons, its own messages) from Debian's catalog of the
# same wxWidgets version, found by app/UiLocale.cpp in locale\ja\LC_MESSAGES.
set(KELVANE_WX_CATALOG /usr/share/locale/ja/LC_MESSAGES/wxstd-3.2.mo CACHE FILEPATH
    "The toolkit's Japanese catalog (Debian's wx3.2-i18n)")
if(NOT EXISTS ${KELVANE_WX_CATALOG})
  message(FATAL_ERROR "no ${KELVANE_WX_CATALOG}: install wx3.2-i18n")
endif()
install(FILES ${KELVANE_WX_CATALOG} DESTINATION locale/ja/LC_MESSAGES)
file(COPY ${KELVANE_WX_CATALOG} DESTINATION ${PROJECT_BINARY_DIR}/locale/ja/LC_MESSAGES)
if(KELVANE_LICENCE_DIR)
  install(DIRECTORY ${KELVANE_LICENCE_DIR}/ DESTINATION licences)
endif()

set(CPACK_GENERATOR NSIS ZIP)
unset(CPACK_PACKAGING_INSTALL_PREFIX)
set(CPACK_PACKAGE_NAME Kelvane)
set(CPACK_PACKAGE_VENDOR Kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch runner for TeX and EPS files")
set(CPACK_PACKAGE_FILE_NAME Kelvane-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsCPackOptions.cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kelvane)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_NSIS_PACKAGE_NAME Kelvane)
set(CPACK_NSIS_DISPLAY_NAME "Kelvane ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/kelvane.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/kelvane.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME kelvane.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Kelvane asks for no agreement: no licence page (CPack's would show its English
# placeholder). The licences of what kelvane.exe holds are installed beside it. The pages
# come in the language of the user's Windows (CPack inserts Japanese among its languages).
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# CPack's NSIS template with Kelvane's own texts in English and Japanese (the upgrade
# question, a failed upgrade) and an uninstaller that refuses while kelvane.exe runs.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_KELVANE_NSIS_TEXTS ${CMAKE_CURRENT_LIST_DIR}/KelvaneSetupTexts.nsh)
# Without administrator rights the installer runs as the user and installs for that user
# alone (into Documents\Kelvane unless another folder is chosen); an administrator is
# asked to elevate and installs into Program Files for everyone. The installer itself is
# a 64-bit program, like Kelvane.
set(CPACK_NSIS_DEFINES "RequestExecutionLevel highest
  Target amd64-unicode")
# The Start-menu entry starts Kelvane in the user's home folder (%USERPROFILE%, which
# Windows expands when the entry starts), so kelvane.ini lands where each user may write,
# as the application menu on Linux starts it in the home folder. The installing user's
# Send To menu gets an entry that starts it in the same folder, so both read the same
# kelvane.ini and a Send To while Kelvane runs goes to its window.
# CPack writes these texts into its configuration unescaped, and reads them again: hence
# NSIS's single quotes, and four backslashes for each one NSIS sees.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "StrCpy $OUTDIR '%USERPROFILE%'
  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Kelvane.lnk' '$INSTDIR\\\\kelvane.exe'
  CreateShortCut '$SENDTO\\\\Kelvane.lnk' '$INSTDIR\\\\kelvane.exe'
  SetOutPath '$INSTDIR'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Kelvane.lnk'
  Delete '$SENDTO\\\\Kelvane.lnk'")
