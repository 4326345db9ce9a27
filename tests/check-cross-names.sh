#!/usr/bin/env bash
# The cross builds' toolchain files find their compilers by the names that
# other distributions give them: configure and build each with a PATH that
# holds only those names, as links in a scratch folder, to the compilers
# installed here.
#   mingw-w64: x86_64-w64-mingw32-gcc, -g++ and -windres, without Debian's
#              -posix (Fedora, Arch, Ubuntu's default alternative)
#   ARM64:     aarch64-linux-gnu-gcc-12 and -g++-12 alone, the versioned
#              names of a cross compiler installed beside others
#   check-cross-names.sh SOURCE_DIR
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
src=$1
cmake=$(command -v cmake)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME TOOLCHAIN LINK=TARGET...: a build whose PATH has just the links,
# make and the target's binutils finds the compiler by the first link's name.
check() {
  local name=$1 toolchain=$2
  shift 2
  local bin=$work/bin-$name triplet=${1%%-g++*}
  mkdir -p "$bin"
  ln -s "$(command -v make)" "$bin/make"
  local tool
  for tool in ar ranlib nm objcopy objdump strip ld as dlltool readelf; do
    if [ -x "/usr/bin/$triplet-$tool" ]; then
      ln -s "/usr/bin/$triplet-$tool" "$bin/$triplet-$tool"
    fi
  done
  local pair target
  for pair in "$@"; do
    target=$(command -v "${pair#*=}") || { echo "skipped: no ${pair#*=} installed here"; exit 0; }
    ln -s "$target" "$bin/${pair%%=*}"
  done
  local want=$bin/${1%%=*}
  if ! env PATH="$bin" "$cmake" -S "$src" -B "$work/build-$name" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$toolchain" \
    >"$work/$name.log" 2>&1 || ! env PATH="$bin" "$cmake" --build "$work/build-$name" >>"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "FAIL: $name: no build with only the names $*" >&2
    exit 1
  fi
  local found
  found=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$work/build-$name"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  [ "$found" = "$want" ] || { echo "FAIL: $name: found $found, not $want" >&2; exit 1; }
  echo "ok: $name found as $want"
}

check mingw mingw-w64-x86_64.cmake x86_64-w64-mingw32-g++=x86_64-w64-mingw32-g++-posix \
  x86_64-w64-mingw32-gcc=x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-windres=x86_64-w64-mingw32-windres
check arm64 aarch64-linux-gnu.cmake aarch64-linux-gnu-g++-12=aarch64-linux-gnu-g++ \
  aarch64-linux-gnu-gcc-12=aarch64-linux-gnu-gcc
