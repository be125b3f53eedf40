# What `cmake --install` puts in place and `cpack -G DEB` packs: the three programs, the manual
# page (made from what `setup --help` prints) and the bash completion (made from the table of
# options that --help is made from), so that every option the program has appears in them, and
# the README.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvane-setup)

find_program(HELP2MAN help2man REQUIRED)

set(SETUP_MANUAL ${CMAKE_BINARY_DIR}/setup.1)
file(WRITE ${CMAKE_BINARY_DIR}/setup-reg.1 ".so man1/setup.1\n")
add_custom_command(
  OUTPUT ${SETUP_MANUAL} ${SETUP_MANUAL}.gz ${CMAKE_BINARY_DIR}/setup-reg.1.gz
  COMMAND ${HELP2MAN} --no-info --section=1
          "--name=install and upgrade the Kelvane bulletin-board system"
          --include=${CMAKE_SOURCE_DIR}/docs/setup.h2m --output=${SETUP_MANUAL} $<TARGET_FILE:setup>
  # The synopsis line of the bare command comes out followed by an empty line, which roff shows.
  COMMAND sed -i -e "/^$/d" ${SETUP_MANUAL}
  COMMAND gzip -9nkf ${SETUP_MANUAL} ${CMAKE_BINARY_DIR}/setup-reg.1
  DEPENDS setup ${CMAKE_SOURCE_DIR}/docs/setup.h2m ${CMAKE_BINARY_DIR}/setup-reg.1
  COMMENT "Writing the manual page setup.1"
  VERBATIM)

add_executable(make-bash-completion tools/make_bash_completion.cpp)
target_link_libraries(make-bash-completion PRIVATE setupcore)
set(SETUP_COMPLETION ${CMAKE_BINARY_DIR}/setup.bash-completion)
add_custom_command(
  OUTPUT ${SETUP_COMPLETION}
  COMMAND make-bash-completion ${SETUP_COMPLETION} setup setup-reg
  DEPENDS make-bash-completion
  COMMENT "Writing the bash completion of setup"
  VERBATIM)
add_custom_target(setup-manual ALL DEPENDS ${SETUP_MANUAL} ${SETUP_COMPLETION})

install(TARGETS setup setup-reg make-demo-dist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS setup-dialog LIBRARY DESTINATION ${SETUP_DIALOG_MODULE_DIR})
install(FILES ${SETUP_MANUAL}.gz ${CMAKE_BINARY_DIR}/setup-reg.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SETUP_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME setup)
install(FILES ${SETUP_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME setup-reg)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME kelvane-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvane setup maintainers <setup@kelvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer of the Kelvane bulletin-board system")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "setup makes a new installation of the Kelvane bulletin-board system from its five
distribution archives, or upgrades an installation and brings its control files up to
date with the release's update script. It has a setup dialog and an unattended mode
that needs no display; setup --check lets distributors check a distribution before it
ships. setup-reg is the registered delivery; make-demo-dist writes a demo distribution.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

add_test(NAME manual_and_completion_test
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/manual_and_completion_test.sh
                 $<TARGET_FILE:setup> ${SETUP_MANUAL} ${SETUP_COMPLETION})
add_test(NAME dialog_module_test
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/dialog_module_test.sh ${CMAKE_BINARY_DIR})
