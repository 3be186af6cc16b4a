#!/usr/bin/env bash
# The Windows light/dark source of app/shell/services is not built on this machine: check that it and
# the portable services sources compile against the Windows API headers with the MinGW cross compiler
# (20-host-windows.sh installs it; Qt's Linux headers stand in for a Windows Qt).
set -euo pipefail
cd "$(dirname "$0")/../.."

cxx=x86_64-w64-mingw32-g++-posix
if ! command -v "$cxx" >/dev/null; then
  echo "services Windows sources: FAILED, $cxx is missing (20-host-windows.sh installs it)"
  exit 1
fi
qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes -DNOMINMAX -DWIN32_LEAN_AND_MEAN
       -DUNICODE -D_UNICODE -DCORVANEL_RUNNING_VERSION='"0.0.0"' -Iapp -I"$qt" -idirafter /usr/include)
for module in QtCore QtGui QtNetwork; do flags+=(-I"$qt/$module"); done
for source in app/shell/services/*.cpp; do
  case $source in *_portal.cpp|*_none.cpp) continue ;; esac
  "$cxx" "${flags[@]}" "$source"
done
echo "services Windows sources: OK"
