#!/usr/bin/env bash
# Fails when a Linux executable needs a dynamic loader or shared libraries:
# the release build must run on any Linux of its architecture as it is.
#   check-static.sh EXE
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
exe=$1
headers=$(readelf -lW "$exe")
dynamic=$(readelf -dW "$exe")
status=0
if grep -q 'INTERP' <<<"$headers"; then
  echo "$exe asks for a dynamic loader" >&2
  status=1
fi
if grep -q '(NEEDED)' <<<"$dynamic"; then
  echo "$exe needs shared libraries:" >&2
  grep '(NEEDED)' <<<"$dynamic" >&2
  status=1
fi
[ $status -eq 0 ] && echo "$exe is statically linked"
exit $status
