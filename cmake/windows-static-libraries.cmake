# Read after the platform's rules when building with toolchain-mingw-w64.cmake: libraries are
# looked up as static archives only (mingw's import libraries of system DLLs are .a files too).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
