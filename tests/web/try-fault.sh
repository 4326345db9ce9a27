#!/usr/bin/env bash
# Puts one fault into the page's logic, rebuilds the page, runs the browser
# suites on it and says which of them caught it; then puts the file back
# and rebuilds.  A fault that every suite passes is a test still missing,
# or a line that does nothing a user can see.
#
#   bash tests/web/try-fault.sh FILE OLD NEW [SUITE...]
#
# FILE is one of the page's or the site's files (web/page/, web/site/) or
# the emscripten library (web/emscripten/terminal.js); OLD is text found
# exactly once in it, NEW what it becomes ("" removes it).  SUITEs are
# among page, sheets, engines, try, class, layout, site and screen-reader
# (the first seven by default), run in that order until one fails.  Needs the tree
# built with the web tests (tests/run-all.sh, or BUILD, default build).
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
cd "$(dirname "$0")/../.."
[ $# -ge 3 ] || { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
file=$1 old=$2 new=$3
shift 3
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(page sheets engines try class layout site)
build=${BUILD:-build}

case $file in
  web/page/* | web/site/* | web/emscripten/terminal.js) ;;
  *) echo "try-fault: $file is not one of the page's or the site's files" >&2; exit 2 ;;
esac
[ -f "$build/web/modpow-sheet.html" ] || { echo "try-fault: no $build/web/modpow-sheet.html: build first" >&2; exit 2; }

kept=$(mktemp)
cp "$file" "$kept"
put_back() {
  cp "$kept" "$file"
  rm -f "$kept"
  cmake --build "$build" -j2 >/dev/null
}
trap put_back EXIT

python3 - "$file" "$old" "$new" <<'EOF'
import sys
path, old, new = sys.argv[1:]
text = open(path, encoding="utf-8").read()
if text.count(old) != 1:
    sys.exit(f"try-fault: the text is found {text.count(old)} times in {path}, not once")
open(path, "w", encoding="utf-8").write(text.replace(old, new))
EOF
cmake --build "$build" -j2 >/dev/null

export MODPOW_WEB_PAGE=$PWD/$build/web/modpow-sheet.html MODPOW_WEB_SITE=$PWD/$build/web/site
export MODPOW_SHEET=$PWD/$build/modpow-sheet
export MODPOW_RUN_CASES=$PWD/$build/tests/dump_run_cases MODPOW_CHROMIUM=${MODPOW_CHROMIUM:-$(command -v chromium)}
for suite in "${suites[@]}"; do
  log=$build/try-fault-$suite.log
  if node --test "tests/web/$suite.test.mjs" >"$log" 2>&1; then
    echo "$suite: passed (the fault is not caught there)"
  else
    echo "$suite: caught it; the failures:"
    grep -E '^ *not ok' "$log" | sed -n 's/^ */  /;1,20p'
    exit 0
  fi
done
echo "No suite caught the fault."
exit 1
