# Fails when a file of the program includes a header of a folder that is not below its own: the
# layers, lowest first, are the lines of this list; folders on one line stand side by side and
# include neither each other. A folder of src that is on no line fails too, so that the order
# stays complete.
# Run as: cmake -DROOT=<source tree> -P include_order_test.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree to check) is not set")
endif()

set(layers
  "host"
  "support zip"
  "installation"
  "controlfiles"
  "board"
  "progress"
  "run distribution_check"
  "widgets terminal"
  "progress_dialog"
  "setup_dialog"
  "app")

set(rank 0)
foreach(layer ${layers})
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder ${folders})
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/src/*.inc)
set(found "")
foreach(source ${sources})
  string(REGEX MATCH "^src/([a-z0-9_]+)/" folder_path "${source}")
  if(NOT folder_path)
    continue()
  endif()
  set(folder ${CMAKE_MATCH_1})
  if(NOT DEFINED rank_of_${folder})
    string(APPEND found "\n  ${source}: src/${folder} is in none of the layers")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z0-9_]+/")
  foreach(line ${lines})
    string(REGEX MATCH "\"([a-z0-9_]+)/" included_path "${line}")
    set(included ${CMAKE_MATCH_1})
    if(included STREQUAL folder OR NOT IS_DIRECTORY ${ROOT}/src/${included})
      continue()
    endif()
    string(STRIP "${line}" line)
    if(NOT DEFINED rank_of_${included})
      string(APPEND found "\n  ${source}: ${line} (src/${included} is in none of the layers)")
    elseif(NOT rank_of_${included} LESS rank_of_${folder})
      string(APPEND found "\n  ${source}: ${line} (src/${included} is not below src/${folder})")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Includes that do not run down the layers:${found}")
endif()
list(LENGTH sources checked)
message(STATUS "The includes of ${checked} files run down the layers")
