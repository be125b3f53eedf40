# What `cmake --install` puts in place and the Debian package (debian/) ships: the three programs,
# the manual pages (made from what `setup --help` and `make-demo-dist --help` print) and the bash
# completion (made from the table of options that --help is made from), so that every option the
# program has appears in them, the README with its guides (docs/, with the pictures they show) and
# the licence.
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

# make-demo-dist's --version takes the release to write, so its page gets the program's version.
set(DEMO_MANUAL ${CMAKE_BINARY_DIR}/make-demo-dist.1)
add_custom_command(
  OUTPUT ${DEMO_MANUAL}.gz
  COMMAND ${HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
          "--name=write a demo distribution of the Kelvane bulletin-board system"
          --include=${CMAKE_SOURCE_DIR}/docs/make-demo-dist.h2m --output=${DEMO_MANUAL} $<TARGET_FILE:make-demo-dist>
  COMMAND gzip -9nf ${DEMO_MANUAL}
  DEPENDS make-demo-dist ${CMAKE_SOURCE_DIR}/docs/make-demo-dist.h2m
  COMMENT "Writing the manual page make-demo-dist.1"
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
add_custom_target(setup-manual ALL DEPENDS ${SETUP_MANUAL} ${DEMO_MANUAL}.gz ${SETUP_COMPLETION})

install(TARGETS setup setup-reg make-demo-dist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's loadable modules live in its own library directory (lib/<multiarch>/kelvane-setup
# in the Debian package, which ships whatever is installed here): another module is installed
# the same way, beside the dialog's.
install(TARGETS setup-dialog LIBRARY DESTINATION ${SETUP_DIALOG_MODULE_DIR})
install(TARGETS text-dialog LIBRARY DESTINATION ${SETUP_DIALOG_MODULE_DIR})
install(FILES ${SETUP_MANUAL}.gz ${CMAKE_BINARY_DIR}/setup-reg.1.gz ${DEMO_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SETUP_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME setup)
install(FILES ${SETUP_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME setup-reg)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Beside the README as in the tree, so that the links between them hold.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.txt")
install(FILES ${CMAKE_SOURCE_DIR}/bench/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/bench)

add_test(NAME manual_and_completion_test
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/manual_and_completion_test.sh
                 $<TARGET_FILE:setup> ${SETUP_MANUAL} ${SETUP_COMPLETION})
add_test(NAME dialog_module_test
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/dialog_module_test.sh ${CMAKE_BINARY_DIR})
# The Debian package's version is the program's.
add_test(NAME debian_changelog_version_test
         COMMAND dpkg-parsechangelog -l ${CMAKE_SOURCE_DIR}/debian/changelog -S Version)
set_tests_properties(debian_changelog_version_test PROPERTIES PASS_REGULAR_EXPRESSION "^${PROJECT_VERSION}\n$")
