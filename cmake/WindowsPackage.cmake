# The Windows packages, for a build with toolchain-mingw-w64.cmake: `cpack -G ZIP` packs the
# installed tree (the programs, stripped, the README with its guides and the licence) into kelvane-setup-<version>-win64.zip;
# the windows-installer target (part of the build) packs the same tree into an NSIS installer,
# kelvane-setup-<version>-win64-installer.exe, made with Debian's makensis; windows_installer_test
# tries it under wine. SETUP_WINDOWS_PROGRAMS names the programs' targets.
get_filename_component(SETUP_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows ABSOLUTE)
get_filename_component(SETUP_README ${CMAKE_CURRENT_LIST_DIR}/../README.md ABSOLUTE)

install(TARGETS ${SETUP_WINDOWS_PROGRAMS} RUNTIME DESTINATION .)
install(FILES ${SETUP_README} DESTINATION .)
get_filename_component(SETUP_GUIDES ${CMAKE_CURRENT_LIST_DIR}/../docs ABSOLUTE)
install(DIRECTORY ${SETUP_GUIDES}/ DESTINATION docs FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.txt")
get_filename_component(SETUP_BENCH_README ${CMAKE_CURRENT_LIST_DIR}/../bench/README.md ABSOLUTE)
install(FILES ${SETUP_BENCH_README} DESTINATION bench)
get_filename_component(SETUP_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE ABSOLUTE)
# Windows opens a file by its extension.
install(FILES ${SETUP_LICENSE} DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME kelvane-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer of the Kelvane bulletin-board system")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
# A distributor signs the programs and the installer with his certificate (packaging/windows/sign.sh):
#   cmake ... -DSETUP_SIGN_PKCS12=/path/to/certificate.p12 -DSETUP_SIGN_TIMESTAMP_URL=<server>
# with the certificate's password in SETUP_SIGN_PASSWORD in the build's environment. The ZIP
# package's programs are signed too, in CPack's staging tree before it is packed.
set(SETUP_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file whose certificate signs the Windows programs and installer")
set(SETUP_SIGN_TIMESTAMP_URL "" CACHE STRING "Timestamp server for the signatures (none: no timestamp)")
set(signing_options "")
if(SETUP_SIGN_PKCS12)
  list(APPEND signing_options --pkcs12 ${SETUP_SIGN_PKCS12})
  if(SETUP_SIGN_TIMESTAMP_URL)
    list(APPEND signing_options --timestamp ${SETUP_SIGN_TIMESTAMP_URL})
  endif()
  set(SETUP_SIGN_COMMAND bash ${SETUP_WINDOWS_PACKAGING}/sign.sh ${signing_options})
  configure_file(${SETUP_WINDOWS_PACKAGING}/sign_cpack_staging.cmake.in ${CMAKE_BINARY_DIR}/sign_cpack_staging.cmake @ONLY)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/sign_cpack_staging.cmake)
endif()

include(CPack)

include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)

find_program(MAKENSIS makensis REQUIRED)
set(SETUP_INSTALLER ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}-installer.exe)
set(staging ${CMAKE_BINARY_DIR}/installer-staging)
# The installer's command without its tree and its file, which the tests give it too.
set(SETUP_MAKE_INSTALLER bash ${SETUP_WINDOWS_PACKAGING}/make_installer.sh --version ${PROJECT_VERSION}
    --icon ${SETUP_ICON} --publisher ${SETUP_PUBLISHER} --copyright ${SETUP_COPYRIGHT})
add_custom_command(
  OUTPUT ${SETUP_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${staging} --strip
  COMMAND ${SETUP_MAKE_INSTALLER} ${signing_options} --staging ${staging} --installer ${SETUP_INSTALLER}
  DEPENDS ${SETUP_WINDOWS_PROGRAMS} ${SETUP_README} ${SETUP_LICENSE} ${SETUP_ICON} ${SETUP_WINDOWS_PACKAGING}/setup.nsi
          ${SETUP_WINDOWS_PACKAGING}/installer_files.cmake ${SETUP_WINDOWS_PACKAGING}/make_installer.sh
          ${SETUP_WINDOWS_PACKAGING}/sign.sh
  COMMENT "Writing the installer ${SETUP_INSTALLER}"
  VERBATIM)
add_custom_target(windows-installer ALL DEPENDS ${SETUP_INSTALLER})

# The programs and the installer say who made them; make-demo-dist.exe too, though no package has it.
set(tested_programs "")
foreach(target ${SETUP_WINDOWS_PROGRAMS} make-demo-dist)
  list(APPEND tested_programs $<TARGET_FILE:${target}>)
endforeach()
add_test(NAME windows_program_resources_test
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/program_resources_test.sh ${PROJECT_VERSION}
                 ${SETUP_INSTALLER} ${tested_programs})
# Two installers made from the staged tree, once with other file dates, are the same bytes.
add_test(NAME windows_installer_reproducible_test
         COMMAND bash ${SETUP_WINDOWS_PACKAGING}/installer_reproducible_test.sh ${staging} ${SETUP_MAKE_INSTALLER})
# Signs the staged programs, the uninstaller and the installer with a throwaway certificate and
# verifies each, the uninstaller as the installer writes it under wine.
add_test(NAME windows_signing_test
         COMMAND bash ${SETUP_WINDOWS_PACKAGING}/signing_test.sh ${staging} ${SETUP_MAKE_INSTALLER})

# Installs, runs (setup.exe with SETUP_WINDOWS_INSTALLER_TEST_ARGS) and uninstalls under wine.
add_test(NAME windows_installer_test
         COMMAND bash ${SETUP_WINDOWS_PACKAGING}/installer_test.sh ${SETUP_INSTALLER} ${SETUP_WINDOWS_INSTALLER_TEST_ARGS})
# Both install into the wine session's list of installed programs, under the same name.
set_tests_properties(windows_installer_test windows_signing_test PROPERTIES RESOURCE_LOCK installed_kelvane_setup)
set_tests_properties(windows_installer_test PROPERTIES ENVIRONMENT "FILE_HOLDER=$<TARGET_FILE:file-holder>")
