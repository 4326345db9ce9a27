#!/usr/bin/env bash
# Installs a build into a scratch root and checks that exactly the program,
# its manual page, the README with the user's pages (doc/browser.md and
# doc/key-wait.md) and their pictures, the LICENSE and the NOTICES are
# installed, where the GNU install directories put them, and that every
# link of the installed pages holds there; no test is installed.
#   check-install.sh BUILD_DIR
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /opt/modpow >/dev/null
installed=$(cd "$root" && find . -type f | sort)
want="./opt/modpow/bin/modpow-sheet
./opt/modpow/share/doc/modpow-sheet/LICENSE
./opt/modpow/share/doc/modpow-sheet/NOTICES
./opt/modpow/share/doc/modpow-sheet/README.md
./opt/modpow/share/doc/modpow-sheet/doc/browser.md
./opt/modpow/share/doc/modpow-sheet/doc/images/console.png
./opt/modpow/share/doc/modpow-sheet/doc/images/page-phone-dark.png
./opt/modpow/share/doc/modpow-sheet/doc/images/page-phone-light.png
./opt/modpow/share/doc/modpow-sheet/doc/key-wait.md
./opt/modpow/share/man/man1/modpow-sheet.1"
if [ "$installed" != "$want" ]; then
  echo "installed:" >&2
  echo "$installed" >&2
  exit 1
fi
[ -x "$root/opt/modpow/bin/modpow-sheet" ] || { echo "the program is not executable" >&2; exit 1; }
# Every link and picture of the installed pages finds its file there.
python3 "$(dirname "$0")/check-links.py" --shipped "$root/opt/modpow/share/doc/modpow-sheet" >/dev/null
echo "install rules: as expected"
