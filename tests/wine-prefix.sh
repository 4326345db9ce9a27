#!/usr/bin/env bash
# Prepares or stops the Wine prefix that the Windows tests run in.
#   wine-prefix.sh up PREFIX    creates it and starts a lasting wineserver
#   wine-prefix.sh down PREFIX  stops the wineserver
# A lasting server keeps Wine's helper processes from being started by, and
# holding on to the output pipes of, the runs under test.
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all
{ read -r loader && read -r server; } < <(bash "$(dirname "$0")/find-wine.sh") || {
  echo "wine-prefix.sh: Wine is not installed" >&2
  exit 1
}
case $action in
up)
  mkdir -p "$WINEPREFIX"
  "$server" -p </dev/null >/dev/null 2>&1
  "$loader" wineboot -i </dev/null >/dev/null 2>&1
  ;;
down)
  "$server" -k </dev/null >/dev/null 2>&1 || true
  ;;
esac
