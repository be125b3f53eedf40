# The version information (VERSIONINFO) and the icon of each Windows program, compiled by windres
# beside the programs' manifest. The icon is drawn at build time (packaging/windows/make_icon.py)
# and packed by icoutils' icotool. The names the resources and the installer show:
set(SETUP_PRODUCT "Kelvane setup")
set(SETUP_PUBLISHER "The Kelvane setup authors")
set(SETUP_COPYRIGHT "Copyright (C) 2026-2027 The Kelvane setup authors. MIT licence.")
set(SETUP_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
if(PROJECT_VERSION_PATCH)
  set(SETUP_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
endif()

find_program(ICOTOOL icotool REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SETUP_ICON ${CMAKE_BINARY_DIR}/icon/setup.ico)
# The largest image stays PNG inside the icon file, as Windows expects of 256 pixels.
add_custom_command(
  OUTPUT ${SETUP_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/packaging/windows/make_icon.py ${CMAKE_BINARY_DIR}/icon
  COMMAND ${ICOTOOL} -c -o ${SETUP_ICON} ${CMAKE_BINARY_DIR}/icon/icon-16.png ${CMAKE_BINARY_DIR}/icon/icon-24.png
          ${CMAKE_BINARY_DIR}/icon/icon-32.png ${CMAKE_BINARY_DIR}/icon/icon-48.png -r ${CMAKE_BINARY_DIR}/icon/icon-256.png
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/make_icon.py
  COMMENT "Drawing the programs' icon"
  VERBATIM)
add_custom_target(setup-icon DEPENDS ${SETUP_ICON})

# Gives TARGET, whose file is FILE, its version information with DESCRIPTION, and the icon.
function(add_windows_version_info target file description)
  set(PROGRAM_FILE ${file})
  get_filename_component(PROGRAM_NAME ${file} NAME_WE)
  set(PROGRAM_DESCRIPTION ${description})
  set(PROGRAM_ICON ${SETUP_ICON})
  set(PRODUCT ${SETUP_PRODUCT})
  set(PUBLISHER ${SETUP_PUBLISHER})
  set(COPYRIGHT ${SETUP_COPYRIGHT})
  string(REPLACE "." "," VERSION_COMMAS ${SETUP_VERSION_QUAD})
  set(rc ${CMAKE_BINARY_DIR}/version-info/${file}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${SETUP_ICON})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} setup-icon)
endfunction()

add_windows_version_info(setup setup.exe "Kelvane setup: installs and upgrades the Kelvane bulletin-board system")
add_windows_version_info(setup-console setup.com "Kelvane setup (console): installs and upgrades the Kelvane bulletin-board system")
add_windows_version_info(setup-reg setup-reg.exe "Kelvane setup, registered delivery: installs and upgrades the Kelvane bulletin-board system")
add_windows_version_info(setup-reg-console setup-reg.com "Kelvane setup, registered delivery (console): installs and upgrades the Kelvane bulletin-board system")
add_windows_version_info(make-demo-dist make-demo-dist.exe "Writes a demo distribution of the Kelvane bulletin-board system")
