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
  "commctrl\\.h" "shlobj\\.h" "filesystem" "fstream")
set(toolkits window_system qt newt)
set(window_system_headers "windows\\.h" "commctrl\\.h" "shlobj\\.h")
set(window_system_folders src/host/)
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

# Files and streams too go through src/host, so that every path takes its case-insensitive lookup
# and, on Windows, its UTF-16 names: <filesystem> and <fstream> are in the list above, and the C
# runtime's streams are found by their calls. <cstdio> stays for formatting into memory (snprintf).
# A name that only ends like one of them (libzip's zip_fopen_index) is another function.
set(stream_calls
  "fopen" "freopen" "fdopen" "tmpfile" "fclose" "fflush" "fread" "fwrite" "fgetc" "fgets" "getc" "fputc" "fputs"
  "putc" "fprintf" "vfprintf" "fscanf" "fseek" "ftell" "rewind" "fileno" "setvbuf" "printf" "vprintf" "puts"
  "putchar" "getchar" "perror")
list(JOIN stream_calls "|" call_alternatives)
set(stream_pattern
  "(^|[^A-Za-z0-9_])((std)?::)?((${call_alternatives})[ \t]*\\(|FILE[ \t]*\\*|std::FILE([^A-Za-z0-9_]|$)|(stdin|stdout|stderr)([^A-Za-z0-9_]|$))")
set(stream_found "")
foreach(source ${sources})
  if(source MATCHES "^src/host/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "${stream_pattern}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(APPEND stream_found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(stream_found)
  message(SEND_ERROR "C file streams outside src/host (write through host/output_stream.h, read and write files through src/host):${stream_found}")
endif()

if(found)
  message(FATAL_ERROR "System headers outside src/host, or toolkit headers outside their toolkit's folders:${found}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} files include system headers only in src/host and toolkit headers only in their folders")
