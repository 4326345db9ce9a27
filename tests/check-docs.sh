#!/usr/bin/env bash
# The sample sessions of the README and of the man page, read back against
# the program: the numbers typed in each are given to the program on a
# pipe, and its output, with each number echoed after its prompt as a
# terminal shows it, must be the sample to the byte.
#   check-docs.sh SOURCE_DIR PROGRAM
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
src=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME SAMPLE_FILE: the sample against a run of its own numbers.
check() {
  local name=$1 sample=$2
  local numbers
  numbers=$(sed -n 's/^Please enter your [a-z]*\( (up to 255)\)\{0,1\}: \(.*\)$/\2/p' "$sample")
  if [ "$(wc -l <<<"$numbers")" != 3 ]; then
    echo "FAIL: $name: no three numbers typed in the sample" >&2
    failures=$((failures + 1))
    return
  fi
  # The program's output on a pipe, then the echo of each number put back
  # after its prompt; the sample shows no line end after the key prompt.
  tr '\n' ' ' <<<"$numbers" | setsid "$program" 2>/dev/null >"$work/out" || true
  local -a typed
  mapfile -t typed <<<"$numbers"
  sed -e "s/\(Please enter your number: \)/\1${typed[0]}\n/" \
    -e "s/\(Please enter your power (up to 255): \)/\1${typed[1]}\n/" \
    -e "s/\(Please enter your mod: \)/\1${typed[2]}\n/" "$work/out" >"$work/screen"
  printf '\n' >>"$work/screen"
  if diff -u "$sample" "$work/screen" >"$work/diff"; then
    echo "ok: $name matches the program"
  else
    echo "FAIL: $name differs from the program:" >&2
    cat "$work/diff" >&2
    failures=$((failures + 1))
  fi
}

# The README's: the text block under "## A session".
awk '/^## A session/ { on = 1 } on && /^```text/ { inside = 1; next } inside && /^```/ { exit } inside' \
  "$src/README.md" >"$work/readme"
check "README sample session" "$work/readme"

# The man page's: the example after "$ modpow-sheet", with groff's escapes
# for ^ and - read back.
awk '/^\$ modpow-sheet$/ { inside = 1; next } inside && /^\.EE/ { exit } inside' "$src/doc/modpow-sheet.1" |
  sed -e 's/\\(ha/^/g' -e 's/\\-/-/g' >"$work/man"
check "man page example" "$work/man"

[ "$failures" -eq 0 ]
