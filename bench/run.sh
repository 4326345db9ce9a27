#!/usr/bin/env bash
# Benchmark, run by hand: whole runs of the worksheet for 3 255 1000 (input
# on a pipe, no terminal), paired run by run against a static C program
# that only writes the same text.  Targets: median ratio of wall times at
# most 1.10, peak resident memory at most 4 MiB.
#   bash bench/run.sh [RUNS]   (default 2000 pairs)
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/.."
runs=${1:-2000}
input=$'3 255 1000\n'
work=build-bench
mkdir -p "$work"

# The release build, as shipped: static.
cmake -S . -B "$work/program" -DCMAKE_BUILD_TYPE=Release -DMODPOW_BUILD_TESTS=OFF >/dev/null
cmake --build "$work/program" -j2 >/dev/null
program=$work/program/modpow-sheet

# The floor: the program's own text for this input, written by a C program
# with one call.
text=$(printf '%s' "$input" | setsid "$program" | od -An -v -tx1 | tr -s ' \n' ' ')
{
  echo '#include <unistd.h>'
  echo 'static const char text[] = {'
  for byte in $text; do printf '0x%s,' "$byte"; done
  echo '};'
  echo 'int main(void) { return write(1, text, sizeof text) == (long)sizeof text ? 0 : 1; }'
} > "$work/floor.c"
cc -O2 -static -o "$work/floor" "$work/floor.c"
# For reference: the same text through std::cout, also static, to show how
# much of the gap is the C++ standard streams' own start-up.
{
  echo '#include <iostream>'
  sed -n '2,3p' "$work/floor.c"
  echo 'int main() { std::cout.write(text, sizeof text); return std::cout.flush() ? 0 : 1; }'
} > "$work/streams.cpp"
c++ -O2 -static -o "$work/streams" "$work/streams.cpp"
cc -O2 -Wall -Wextra -o "$work/harness" bench/harness.c

cmp <(printf '%s' "$input" | setsid "$program") <(printf '%s' "$input" | setsid "$work/floor") ||
  { echo "bench: the floor does not write the program's text" >&2; exit 1; }

echo "reference: a static C++ program that writes the text through std::cout"
"$work/harness" "$runs" "$input" "$work/streams" "$work/floor"
echo
echo "the worksheet"
"$work/harness" "$runs" "$input" "$program" "$work/floor" | tee "$work/result.txt"
ratio=$(sed -n 's/^median ratio: //p' "$work/result.txt")
rss=$(sed -n 's/^peak resident memory: program \([0-9]*\) KiB.*/\1/p' "$work/result.txt")
awk -v r="$ratio" -v m="$rss" 'BEGIN {
  printf "target ratio <= 1.10: %s\n", (r <= 1.10 ? "met" : "missed");
  printf "target memory <= 4096 KiB: %s\n", (m <= 4096 ? "met" : "missed");
  exit !(r <= 1.10 && m <= 4096) }'
