# Builds the programs for 64-bit Windows with Debian's mingw-w64 (posix threads), linked
# statically so that each .exe imports system DLLs only:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
# Libraries come from the compiler's own tree (zlib from libz-mingw-w64-dev) and from the prefix
# that scripts/build-windows.sh fills (libzip, libdeflate, GoogleTest). Tests and test discovery
# run under wine through scripts/windows/wine-run.sh, with ctest inside one wine session:
#   scripts/windows/wine-session.sh ctest --test-dir build-windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELVANE_WINDOWS_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KELVANE_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVANE_WINDOWS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVANE_WINDOWS_TRIPLET}-windres)

if(NOT KELVANE_WINDOWS_PREFIX)
  if(DEFINED ENV{KELVANE_WINDOWS_CACHE})
    set(KELVANE_WINDOWS_PREFIX $ENV{KELVANE_WINDOWS_CACHE}/${KELVANE_WINDOWS_TRIPLET})
  else()
    set(KELVANE_WINDOWS_PREFIX /var/cache/kelvane-windows/${KELVANE_WINDOWS_TRIPLET})
  endif()
endif()
set(KELVANE_WINDOWS_PREFIX ${KELVANE_WINDOWS_PREFIX} CACHE PATH "Where the Windows builds of the dependencies are")
# try_compile projects read this file again; they get the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVANE_WINDOWS_PREFIX)

# nlohmann-json3-dev is header only and the same for every target: CMakeLists.txt links this
# directory alone into the build tree, since the rest of /usr/include belongs to the host.
set(KELVANE_JSON_HEADERS /usr/include/nlohmann CACHE PATH "The headers of nlohmann-json3-dev")

set(CMAKE_FIND_ROOT_PATH /usr/${KELVANE_WINDOWS_TRIPLET} ${KELVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the target only, and with the private libraries a static link needs
# (libzip.pc names bcrypt, advapi32 and z only there).
set(PKG_CONFIG_EXECUTABLE ${KELVANE_WINDOWS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config for the target")
set(ENV{PKG_CONFIG_LIBDIR} ${KELVANE_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${KELVANE_WINDOWS_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# find_library must take the static archive: libz.dll.a beside libz.a would pull in zlib1.dll.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/windows-static-libraries.cmake)

get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh ABSOLUTE)
# Test programs list their tests when ctest runs (inside one wine session), not during the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
