#!/usr/bin/env bash
# Builds the program and runs every test.  On a fresh Debian or Ubuntu
# machine it first installs what is missing (tests/install-needs.sh).  Then:
# the static checks, a bounded fuzzing run, the tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the release files built
# twice and checked, and last the tests of the normal (static) build, with
# the Windows build under Wine and the ARM64 build under qemu.
# FUZZ_SECONDS sets how long the fuzzer runs (default 60).
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${FUZZ_SECONDS:-60}

echo "== set-up"
bash tests/install-needs.sh

echo "== build"
cmake -S . -B build -DMODPOW_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DMODPOW_BUILD_TESTS=ON \
  -DMODPOW_SANITIZE=OFF -DMODPOW_FUZZ=OFF -DMODPOW_WINE_TESTS=ON -DMODPOW_ARM64_TESTS=ON -DMODPOW_WEB_TESTS=ON
cmake --build build -j "$jobs"

echo "== static checks"
bash tests/lint.sh build

echo "== fuzzing for ${fuzz_seconds}s"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMODPOW_FUZZ=ON -DMODPOW_BUILD_TESTS=OFF -DMODPOW_WERROR=ON
cmake --build build-fuzz -j "$jobs"
# New inputs go to a scratch corpus; the seeds in the repo stay as they are.
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus
build-fuzz/fuzz/fuzz_run -max_total_time="$fuzz_seconds" -print_final_stats=1 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/corpus

echo "== tests under the sanitizers"
cmake -S . -B build-san -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMODPOW_SANITIZE=ON -DMODPOW_WINE_TESTS=OFF -DMODPOW_ARM64_TESTS=OFF -DMODPOW_WEB_TESTS=OFF -DMODPOW_WERROR=ON \
  -DMODPOW_BUILD_TESTS=ON
cmake --build build-san -j "$jobs"
ctest --test-dir build-san --output-on-failure -j "$jobs"

echo "== release files"
if [ -n "$(bash tests/find-wine.sh)" ]; then
  prefix=$PWD/build/wineprefix-release
  bash tests/wine-prefix.sh up "$prefix"
  status=0
  bash tests/check-release.sh "$prefix" || status=$?
  bash tests/wine-prefix.sh down "$prefix"
  [ "$status" -eq 0 ]
else
  bash tests/check-release.sh
fi

echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"
