#!/usr/bin/env bash
# The Windows-only parts of corvanel_desk are not built on this machine. Check them with the MinGW
# cross compiler instead: the host sources must compile against the Windows API headers (Qt's own
# headers stand in for a Windows Qt), and the resource script must compile and link into one
# manifest, icon group 101 and a version block. Installs the cross compiler when it is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

cxx=x86_64-w64-mingw32-g++-posix
windres=x86_64-w64-mingw32-windres
if ! command -v "$cxx" >/dev/null || ! command -v "$windres" >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 >/dev/null
fi

qt=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Windows Qt is built with dllimport declarations that Linux headers lack: -Wno-attributes.
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes
       -DNOMINMAX -DWIN32_LEAN_AND_MEAN -DUNICODE -D_UNICODE -DCORVANEL_VERSION='"0.0.0"'
       -DCORVANEL_APP_ID='"example.Corvanel"' -Ihost -Iapp -I"$qt")
for module in QtCore QtGui QtWidgets QtQml QtQmlModels QtQuick QtOpenGL; do flags+=(-I"$qt/$module"); done
for source in host/win32/platform_win32.cpp host/launch.cpp app/arguments/arguments.cpp host/main.cpp; do
  "$cxx" "${flags[@]}" "$source"
done

# The file layer's Windows parts (reading with a cap, atomic replace through ReplaceFileW/MoveFileExW).
for source in app/fileio/file_error.cpp app/fileio/input_file_win32.cpp app/fileio/output_file_win32.cpp; do
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DNOMINMAX -DWIN32_LEAN_AND_MEAN -DUNICODE -D_UNICODE -Iapp "$source"
done

# The resource script as CMake configures it.
rc="$work/corvanel_desk.rc"
version=$(sed -n 's/^project(corvanel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
IFS=. read -r major minor patch <<<"$version"
sed -e "s|@CORVANEL_ICON_FILE@|$PWD/host/icon/corvanel.ico|" \
    -e "s|@CORVANEL_MANIFEST_FILE@|$PWD/host/win32/corvanel_desk.manifest|" \
    -e "s|@PROJECT_VERSION_MAJOR@|$major|g" -e "s|@PROJECT_VERSION_MINOR@|$minor|g" \
    -e "s|@PROJECT_VERSION_PATCH@|$patch|g" -e "s|@PROJECT_VERSION@|$version|g" \
    -e "s|@CORVANEL_BUILD_NUMBER@|4|g" host/win32/corvanel_desk.rc.in >"$rc"
"$windres" "$rc" -O coff -o "$work/desk.res"
printf 'int main(void) { return 0; }\n' >"$work/main.c"
x86_64-w64-mingw32-gcc-posix -mwindows "$work/main.c" "$work/desk.res" -o "$work/desk.exe"

# Resource types in the program: 3 icon images, 14 icon group (id 101 = 0x65), 16 version, 24 manifest.
table=$(x86_64-w64-mingw32-objdump -p "$work/desk.exe" | sed -n '/The .rsrc Resource Directory section/,$p')
for type in 0x000003 0x00000e 0x000010 0x000018; do
  grep -q "^0[0-9a-f]*   Entry: ID: $type," <<<"$table" || { echo "resource type $type missing"; exit 1; }
done
grep -q "Entry: ID: 0x000065," <<<"$table" || { echo "icon group 101 missing"; exit 1; }
echo "Windows host sources and resources: OK"
