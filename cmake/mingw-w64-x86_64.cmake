# Cross build of the Windows console program with mingw-w64.  Debian and
# Ubuntu name the compiler with the threads model it was built for (the
# package g++-mingw-w64-x86-64-posix gives x86_64-w64-mingw32-g++-posix);
# Fedora, Arch and Ubuntu's default alternative use the plain name.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

find_program(MINGW_CC NAMES x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-gcc)
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(MINGW_WINDRES NAMES x86_64-w64-mingw32-windres windres)
if(NOT MINGW_CXX OR NOT MINGW_WINDRES)
  message(FATAL_ERROR "No mingw-w64 cross compiler found: install it (Debian and Ubuntu: "
                      "g++-mingw-w64-x86-64-posix; Fedora: mingw64-gcc-c++; Arch: mingw-w64-gcc).")
endif()
set(CMAKE_C_COMPILER ${MINGW_CC})
set(CMAKE_CXX_COMPILER ${MINGW_CXX})
set(CMAKE_RC_COMPILER ${MINGW_WINDRES})

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
