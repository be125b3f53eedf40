# The Windows packages, for a build with toolchain-mingw-w64.cmake: `cpack -G ZIP` packs the
# installed tree (the programs, stripped, and the README) into kelvane-setup-<version>-win64.zip;
# the windows-installer target (part of the build) packs the same tree into an NSIS installer,
# kelvane-setup-<version>-win64-installer.exe, made with Debian's makensis; windows_installer_test
# tries it under wine. SETUP_WINDOWS_PROGRAMS names the programs' targets.
get_filename_component(SETUP_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows ABSOLUTE)
get_filename_component(SETUP_README ${CMAKE_CURRENT_LIST_DIR}/../README.md ABSOLUTE)

install(TARGETS ${SETUP_WINDOWS_PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${SETUP_README} DESTINATION .)

set(CPACK_PACKAGE_NAME kelvane-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer of the Kelvane bulletin-board system")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)

find_program(MAKENSIS makensis REQUIRED)
set(SETUP_INSTALLER ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}-installer.exe)
set(staging ${CMAKE_BINARY_DIR}/installer-staging)
set(files ${CMAKE_BINARY_DIR}/installer-files.nsh)
add_custom_command(
  OUTPUT ${SETUP_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${staging} --strip
  COMMAND ${CMAKE_COMMAND} -DSTAGING=${staging} -DOUTPUT=${files} -P ${SETUP_WINDOWS_PACKAGING}/installer_files.cmake
  COMMAND ${MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGING=${staging} -DFILES=${files}
          -DOUTFILE=${SETUP_INSTALLER} ${SETUP_WINDOWS_PACKAGING}/setup.nsi
  DEPENDS ${SETUP_WINDOWS_PROGRAMS} ${SETUP_README} ${SETUP_WINDOWS_PACKAGING}/setup.nsi
          ${SETUP_WINDOWS_PACKAGING}/installer_files.cmake
  COMMENT "Writing the installer ${SETUP_INSTALLER}"
  VERBATIM)
add_custom_target(windows-installer ALL DEPENDS ${SETUP_INSTALLER})

# Installs, runs (setup.exe with SETUP_WINDOWS_INSTALLER_TEST_ARGS) and uninstalls under wine.
add_test(NAME windows_installer_test
         COMMAND bash ${SETUP_WINDOWS_PACKAGING}/installer_test.sh ${SETUP_INSTALLER} ${SETUP_WINDOWS_INSTALLER_TEST_ARGS})
set_tests_properties(windows_installer_test PROPERTIES ENVIRONMENT "FILE_HOLDER=$<TARGET_FILE:file-holder>")
