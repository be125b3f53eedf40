# Fails when a file of the program outside src/host includes a header of the operating system:
# every call to the host goes through src/host, so that a port has one folder to write. A
# toolkit's headers (the window system's, Qt's, newt's) appear only in the few folders that hold
# that toolkit's layer, so the core stays free of them.
# Run as: cmake -DROOT=<source tree> -P system_headers_test.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree to check) is not set")
endif()

set(system_headers
  "unistd\\.h" "fcntl\\.h" "sys/[a-z_/]+\\.h" "dirent\\.h" "dlfcn\\.h" "signal\\.h" "csignal" "iconv\\.h"
  "pwd\\.h" "grp\\.h" "termios\\.h" "poll\\.h" "windows\\.h" "io\\.h" "direct\\.h"
  "commctrl\\.h" "shlobj\\.h")
set(toolkits window_system qt newt)
set(window_system_headers "windows\\.h" "commctrl\\.h" "shlobj\\.h")
set(window_system_folders src/host/ src/widgets/win32/)
set(qt_headers "Q[A-Za-z]+" "Qt[A-Za-z]+/[A-Za-z]+")
set(qt_folders src/widgets/qt/ src/progress_dialog/ui/ src/setup_dialog/ui/ src/app/ui/)
set(newt_headers "newt\\.h")
set(newt_folders src/terminal/ src/progress_dialog/text/ src/setup_dialog/text/)
set(headers ${system_headers})
foreach(toolkit ${toolkits})
  list(APPEND headers ${${toolkit}_headers})
  list(JOIN ${toolkit}_headers "|" ${toolkit}_alternatives)
endforeach()
list(JOIN headers "|" alternatives)
set(include_pattern "#[ \t]*include[ \t]*<(${alternatives})>")

# True in Allowed when Source may include Header: a toolkit's header in that toolkit's folders,
# any other in src/host.
function(header_allowed source header allowed)
  set(folders src/host/)
  foreach(toolkit ${toolkits})
    if(header MATCHES "^(${${toolkit}_alternatives})$")
      set(folders ${${toolkit}_folders})
      break()
    endif()
  endforeach()
  foreach(folder ${folders})
    string(FIND "${source}" "${folder}" at)
    if(at EQUAL 0)
      set(${allowed} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${allowed} FALSE PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ROOT}
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.inc ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
set(found "")
foreach(source ${sources})
  file(STRINGS ${ROOT}/${source} lines REGEX "${include_pattern}")
  foreach(line ${lines})
    string(REGEX MATCH "<([^>]+)>" header "${line}")
    header_allowed("${source}" "${CMAKE_MATCH_1}" allowed)
    if(NOT allowed)
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "System headers outside src/host, or toolkit headers outside their toolkit's folders:${found}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} files include system headers only in src/host and toolkit headers only in their folders")
