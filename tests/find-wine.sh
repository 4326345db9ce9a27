#!/usr/bin/env bash
# Prints the Wine loader, then its server, a line each: Debian's loader
# path first, then wine64 or wine on PATH (Fedora, Arch and others).
# Prints nothing when Wine is not installed.
for loader in /usr/lib/wine/wine64 "$(command -v wine64)" "$(command -v wine)"; do
  if [ -n "$loader" ] && [ -x "$loader" ]; then
    server=$(dirname "$loader")/wineserver
    [ -x "$server" ] || server=$(command -v wineserver || true)
    printf '%s\n%s\n' "$loader" "$server"
    exit 0
  fi
done
