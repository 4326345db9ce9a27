#!/usr/bin/env bash
# Fails when a Windows executable imports a DLL that is not part of
# Windows itself: it must run on a bare system with nothing beside it.
#   check-imports.sh OBJDUMP EXE
set -Eeuo pipefail
# A stop says where and why, never silently.
trap 'echo "${0##*/}: stopped at line $LINENO (status $?): $BASH_COMMAND" >&2' ERR
objdump=$1
exe=$2
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "no imports read from $exe" >&2; exit 1; }
echo "imports: $(echo $imports)"
status=0
for dll in $imports; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
    *) echo "not a system DLL: $dll" >&2; status=1 ;;
  esac
done
exit $status
