# Fails when a file of the program outside src/host includes a header of the operating system:
# every call to the host goes through src/host (the Windows dialogs' form library over the window
# system's API too, in src/host/winforms), so that a port has one folder to write.
# Run as: cmake -DROOT=<source tree> -P system_headers_test.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree to check) is not set")
endif()

set(system_headers
  "unistd\\.h" "fcntl\\.h" "sys/[a-z_/]+\\.h" "dirent\\.h" "dlfcn\\.h" "signal\\.h" "csignal" "iconv\\.h"
  "pwd\\.h" "grp\\.h" "termios\\.h" "poll\\.h" "windows\\.h" "io\\.h" "direct\\.h"
  "commctrl\\.h" "shlobj\\.h" "filesystem" "fstream")
list(JOIN system_headers "|" alternatives)
set(include_pattern "#[ \t]*include[ \t]*<(${alternatives})>")

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ROOT}
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.inc ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
set(found "")
foreach(source ${sources})
  if(source MATCHES "^src/(host|widgets/win32)/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "${include_pattern}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${source}: ${line}")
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
  if(source MATCHES "^src/(host|widgets/win32)/")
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
  message(FATAL_ERROR "System headers outside src/host (call the host through src/host):${found}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} files outside src/host include no system header")
