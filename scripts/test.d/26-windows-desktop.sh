#!/usr/bin/env bash
# The desktop program and its installer on Windows, under Wine: runs when the Qt part of the Windows
# toolchain is in its cache (scripts/windows/toolchain.sh qt builds it, an hour or more on 2 cores);
# without it, says so in one line.
set -euo pipefail
cd "$(dirname "$0")/../.."

qt=$(bash scripts/windows/toolchain.sh --print-prefix | sed -n 's/^qt //p')
if [ ! -f "$(dirname "$qt")/stamps/translations" ]; then
  echo "Windows desktop and installer: not checked, the Windows Qt is not in the toolchain cache ($qt);" \
       "scripts/windows/toolchain.sh qt builds it"
  exit 0
fi
bash scripts/windows/build.sh all
bash tests/windows/desktop_wine_check.sh build-windows/corvanel-setup.exe
