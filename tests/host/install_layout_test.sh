#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed desktop program there the way
# users do, through bin/corvanel-desktop (a link on Linux), so the install rules are known to give a
# program that finds data/ and its application library beside its own file.
# Without an application library in the build (data/ empty), the stand-in library is installed in
# its place and must run to the end; the real application must start and keep running.
# Usage: install_layout_test.sh BUILD_DIR STAND_IN_LIBRARY
set -euo pipefail
build=$1
stand_in=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
program="$prefix/bin/corvanel-desktop"
desk="$prefix/lib/corvanel"
[ -L "$program" ] && [ -x "$program" ] || { echo "no link $program after install"; exit 1; }
[ "$(readlink -f "$program")" = "$(readlink -f "$desk/corvanel_desk")" ] || { echo "$program links elsewhere"; exit 1; }
[ -x "$prefix/bin/corvanel" ] || { echo "no $prefix/bin/corvanel after install"; exit 1; }
library="$desk/data/$(basename "$stand_in")"

if [ -e "$library" ]; then
  # Built with RPATH pointing into the build tree; installed, it must have none.
  if objdump -p "$library" "$desk/corvanel_desk" | grep -qE 'R(UN)?PATH'; then
    echo "installed programs keep a run path"; exit 1
  fi
  status=0
  timeout 10 "$program" >"$prefix/out.txt" 2>"$prefix/err.txt" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
    echo "installed corvanel-desktop ended with $status:"; cat "$prefix/err.txt"; exit 1
  fi
  echo "installed application started (status $status)"
else
  mkdir -p "$desk/data"
  cp "$stand_in" "$library"
  status=0
  "$program" >"$prefix/out.txt" 2>"$prefix/err.txt" || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "after-first-frame visible=1" "$prefix/out.txt"; then
    echo "installed corvanel-desktop with the stand-in library ended with $status:"
    cat "$prefix/out.txt" "$prefix/err.txt"; exit 1
  fi
  echo "installed program ran the stand-in library"
fi
