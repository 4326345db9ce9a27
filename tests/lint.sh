#!/usr/bin/env bash
# Static checks: formatting, clang-tidy and cppcheck over the program's
# sources, the shell scripts' stops, ESLint and a type check over the
# JavaScript, and the man page rendered with every warning on.  The build
# directory's compile_commands.json is made when it is missing.
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
build=${1:-build}

[ -f "$build/compile_commands.json" ] ||
  cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

sources=$(git ls-files '*.cpp' '*.hpp')
echo "== clang-format"
clang-format --dry-run --Werror $sources

echo "== clang-tidy"
clang-tidy --quiet -p "$build" src/*.cpp src/console/key_wait_posix*.cpp
# The web page's key read needs no header of emscripten's.
clang-tidy --quiet src/console/key_wait_web.cpp -- -std=c++17 -Isrc/console
# The Windows key read, checked against the mingw-w64 headers where they
# are installed.
mingw=/usr/x86_64-w64-mingw32/include
if [ -d "$mingw" ]; then
  headers=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
  cxx=${headers[0]}
  clang-tidy --quiet src/console/key_wait_windows.cpp -- --target=x86_64-w64-mingw32 -std=c++17 \
    -isystem "$mingw" -isystem "$cxx" -isystem "$cxx/x86_64-w64-mingw32" -Isrc/console
fi

echo "== strict POSIX"
# The program uses nothing beyond C++17 and POSIX.1-2008 (with the terminal
# ioctls that every Unix has), so that it builds on macOS and the BSDs:
# compiled with the C library's extensions hidden.
for cxx in g++ clang++; do
  for source in src/*.cpp src/console/key_wait_posix*.cpp; do
    "$cxx" -std=c++17 -fsyntax-only -U_GNU_SOURCE -U_DEFAULT_SOURCE -D_POSIX_C_SOURCE=200809L \
      -Wall -Wextra -Wpedantic -Werror -Isrc -Isrc/console "$source"
  done
done

echo "== cppcheck"
cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
  --std=c++17 --language=c++ --inline-suppr --suppress=missingIncludeSystem \
  -Isrc -Isrc/console src fuzz
echo "== shell scripts"
# Under pipefail, a reader that stops early (head, grep -q) may kill its
# writer with SIGPIPE, and the script then stops on a race; and a script
# that stops on an error says where, never silently.
bad=0
for script in $(git ls-files '*.sh') .ci/run; do
  if grep -nE '(^|[^|])\|[[:space:]]*(head([[:space:]]+-[nc]?[[:space:]]*[0-9]|[[:space:]]*$)|grep[[:space:]]+-[[:alnum:]]*[qm])' "$script"; then
    echo "$script: a reader that may stop early, under pipefail" >&2
    bad=1
  fi
  if grep -q '^set -[[:alpha:]]*e' "$script" &&
    ! { grep -q '^set -E' "$script" && grep -q "^trap '.*' ERR$" "$script"; }; then
    echo "$script: stops on errors without saying where (set -E and an ERR trap)" >&2
    bad=1
  fi
done
[ "$bad" -eq 0 ]
echo "== JavaScript"
# ESLint over every script, each with the globals of where it runs, and the
# page's modules type-checked, strict: a name misspelt in an import, a
# member or a record's field, a browser global or an outside import in the
# modules that run without a page (web/page/common), what is newer than
# the page's floor, a script that load.js's old browsers cannot parse.
bin=node_modules/.bin
[ -x "$bin/eslint" ] && [ -x "$bin/tsc" ] || { echo "lint: no ESLint or TypeScript: run npm ci" >&2; exit 1; }
"$bin/eslint" --max-warnings 0 .
# The lint's rules themselves, by what each place must refuse.
node --test tests/lint-rules.test.mjs
"$bin/tsc" -p web/page
"$bin/tsc" -p web/page/common
echo "== man page"
# Any warning from groff (-ww) fails the check.
warnings=$(groff -man -ww -z doc/modpow-sheet.1 2>&1)
[ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
echo "lint: clean"
