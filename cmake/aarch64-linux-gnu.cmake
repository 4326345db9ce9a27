# Cross build of the Linux ARM64 program with a GNU cross compiler
# (Debian and Ubuntu: g++-aarch64-linux-gnu; Fedora: gcc-c++-aarch64-linux-gnu;
# Arch: aarch64-linux-gnu-gcc).  Linked statically, like the x86-64 build,
# so it runs on any ARM64 Linux (and under qemu-aarch64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

find_program(AARCH64_CC NAMES aarch64-linux-gnu-gcc aarch64-linux-gnu-gcc-12 aarch64-linux-gnu-gcc-13)
find_program(AARCH64_CXX NAMES aarch64-linux-gnu-g++ aarch64-linux-gnu-g++-12 aarch64-linux-gnu-g++-13)
if(NOT AARCH64_CXX)
  message(FATAL_ERROR "No aarch64-linux-gnu cross compiler found: install it (Debian and Ubuntu: "
                      "g++-aarch64-linux-gnu).")
endif()
set(CMAKE_C_COMPILER ${AARCH64_CC})
set(CMAKE_CXX_COMPILER ${AARCH64_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
