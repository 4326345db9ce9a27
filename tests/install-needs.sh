#!/usr/bin/env bash
# Installs, with apt-get, what the tests need and a fresh Debian or Ubuntu
# machine lacks: it names the missing packages first, then installs them
# as root or through sudo.  Installs nothing when all is there.
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR

need=()
want_command() { # COMMAND PACKAGE
  command -v "$1" >/dev/null 2>&1 || need+=("$2")
}
want_file() { # GLOB PACKAGE
  compgen -G "$1" >/dev/null || need+=("$2")
}
# A package installed without what it recommends (a desktop's worth, for
# LibreOffice), as the tests need none of it.
bare=()
want_bare_command() { # COMMAND PACKAGE
  command -v "$1" >/dev/null 2>&1 || bare+=("$2")
}

# The build and the tests.
want_command cmake cmake
want_command make make
want_command g++ g++
want_command git git
want_file '/usr/lib/*/cmake/GTest/GTestConfig.cmake' libgtest-dev
want_file '/usr/include/gmock/gmock.h' libgmock-dev
# The sanitizer and fuzzing builds, and the static checks.
want_command clang++ clang
want_command clang-tidy clang-tidy
want_command clang-format clang-format
want_command cppcheck cppcheck
want_command groff groff-base
# The Windows build and the Wine that runs it; the ARM64 build and qemu.
want_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
want_file /usr/lib/wine/wine64 wine64
want_command aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
want_command qemu-aarch64 qemu-user
# The web page: emscripten builds it, Chromium runs it, npm installs the
# browser driver (puppeteer-core, which uses this Chromium and downloads
# none) and the accessibility checker.
want_command emcc emscripten
want_command chromium chromium
# The page in the other engines of students' devices: Firefox (Gecko), and
# WebKitGTK, Safari's engine, whose MiniBrowser needs an X server; the
# printed page's text is read with pdftotext.
want_command firefox-esr firefox-esr
want_command WebKitWebDriver webkit2gtk-driver
want_command Xvfb xvfb
want_command pdftotext poppler-utils
# The class table's spreadsheet, opened as a teacher's LibreOffice does.
want_bare_command soffice libreoffice-calc-nogui
# The site folder's icons are drawn from one SVG.
want_command rsvg-convert librsvg2-bin
# A stock web server, as a school's, for the site's update tests.
want_file /usr/sbin/nginx nginx
# The page heard through a screen reader: Orca on a desktop of the tests'
# own (a D-Bus session, the accessibility bus, a window manager), with
# real key events.
want_command orca orca
want_command dbus-daemon dbus-daemon
want_file /usr/libexec/at-spi-bus-launcher at-spi2-core
want_command openbox openbox
want_command xdotool xdotool
want_command node nodejs
want_command npm npm
# The release files and their checks.
want_command dpkg-deb dpkg
want_command lintian lintian
want_command zip zip
want_command unzip unzip

# libFuzzer's runtime: its own package on Debian 12, part of clang's on
# Ubuntu.
if [ -z "$(compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a')" ]; then
  need+=(libclang-rt-dev)
fi
# The npm packages, pinned by package-lock.json; installed again only when
# that file has changed since the last install.
npm_ci() {
  if ! cmp -s package-lock.json node_modules/.installed-from-lock 2>/dev/null; then
    echo "Installing the npm packages of package-lock.json"
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.installed-from-lock
  fi
}
cd "$(dirname "$0")/.."
[ $((${#need[@]} + ${#bare[@]})) -gt 0 ] || { npm_ci; exit 0; }

echo "Installing the packages that the tests need and this machine lacks: ${need[*]} ${bare[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Not root and no sudo: install them, then run the tests again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
# The fuzzer's runtime package is named where the distribution has one.
if [[ " ${need[*]} " == *" libclang-rt-dev "* ]] && ! apt-cache show libclang-rt-dev >/dev/null 2>&1; then
  need=("${need[@]/libclang-rt-dev/}")
fi
[ ${#need[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y ${need[*]}
[ ${#bare[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y --no-install-recommends ${bare[*]}
npm_ci
