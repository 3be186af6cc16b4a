#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed corvanel_desk from there, so
# the install rules are known to give a program that finds data/ and its application library.
# Without an application library in the build (data/ empty), the stand-in library is installed in
# its place and must run to the end; the real application must start and keep running.
# Usage: install_layout_test.sh BUILD_DIR STAND_IN_LIBRARY
set -euo pipefail
build=$1
stand_in=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/corvanel_desk" ] || { echo "no $prefix/corvanel_desk after install"; exit 1; }
library="$prefix/data/$(basename "$stand_in")"

if [ -e "$library" ]; then
  status=0
  timeout 10 "$prefix/corvanel_desk" >"$prefix/out.txt" 2>"$prefix/err.txt" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then
    echo "installed corvanel_desk ended with $status:"; cat "$prefix/err.txt"; exit 1
  fi
  echo "installed application started (status $status)"
else
  mkdir -p "$prefix/data"
  cp "$stand_in" "$library"
  status=0
  "$prefix/corvanel_desk" >"$prefix/out.txt" 2>"$prefix/err.txt" || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "after-first-frame visible=1" "$prefix/out.txt"; then
    echo "installed corvanel_desk with the stand-in library ended with $status:"
    cat "$prefix/out.txt" "$prefix/err.txt"; exit 1
  fi
  echo "installed program ran the stand-in library"
fi
