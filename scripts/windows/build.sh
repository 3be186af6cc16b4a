#!/usr/bin/env bash
# Builds Corvanel for Windows on this Debian machine: the libraries into the toolchain cache when
# missing (toolchain.sh), the programs with MinGW-w64, the folder a user gets (dist) with every DLL,
# Qt plugin and QML module the programs need (deploy.py), and the installer (NSIS).
#
#   scripts/windows/build.sh cli        corvanel.exe only, in build-windows-cli/dist, and its installer
#                                       build-windows-cli/corvanel-cli-setup.exe
#   scripts/windows/build.sh [all]      both programs and build-windows/corvanel-setup.exe
#
# The desktop program needs the Qt part of the toolchain (an hour or more the first time).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cd "$repo"

what=${1:-all}
case $what in cli|all) ;; *) echo "usage: $0 [cli|all]" >&2; exit 2 ;; esac
jobs=${CORVANEL_JOBS:-$(nproc)}

if [ "$what" = cli ]; then
  bash "$here/toolchain.sh" libs
else
  bash "$here/toolchain.sh" all
fi
libs=$(bash "$here/toolchain.sh" --print-prefix | sed -n 's/^libs //p')
qt=$(bash "$here/toolchain.sh" --print-prefix | sed -n 's/^qt //p')

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ "$what" = cli ]; then
  build=build-windows-cli
  export CORVANEL_WINDOWS_PREFIXES="$libs"
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DCORVANEL_WINDOWS_PREFIXES="$libs" -DCORVANEL_CORE_ONLY=ON -DCORVANEL_TESTS=OFF "${launcher[@]}" >/dev/null
else
  build=build-windows
  export CORVANEL_WINDOWS_PREFIXES="$libs;$qt"
  # Qt's own toolchain file chains the MinGW one it was built with and points the build at Debian's
  # host tools (moc, rcc, qmlcachegen) of the same version.
  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCORVANEL_WINDOWS_PREFIXES="$libs;$qt" -DCORVANEL_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build $build -j "$jobs"
rm -rf "$build/dist"
cmake --install $build --prefix "$build/dist" >/dev/null
x86_64-w64-mingw32-strip --strip-unneeded $(find "$build/dist" -name '*.exe' -o -name '*.dll')

search=("$libs/bin" "$libs/lib")
[ "$what" = all ] && search+=("$qt/bin")
deploy=(python3 "$here/deploy.py" --dist "$build/dist" --objdump x86_64-w64-mingw32-objdump --strip x86_64-w64-mingw32-strip)
for dir in "${search[@]}"; do deploy+=(--search "$dir"); done
# MinGW's own run-time DLLs (libstdc++, libgcc, winpthread).
deploy+=(--search "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")")
deploy+=(--search "$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-file-name=libwinpthread-1.dll)")")
if [ "$what" = all ]; then
  deploy+=(--qt "$qt" --qml-source app --qmlimportscanner /usr/lib/qt6/libexec/qmlimportscanner)
fi
"${deploy[@]}"

# The installer: of both programs, or of the command line alone.
setup=$build/corvanel-setup.exe
[ "$what" = cli ] && setup=$build/corvanel-cli-setup.exe
if ! command -v makensis >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends nsis >/dev/null
fi
version=$(sed -n 's/^project(corvanel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The uninstaller removes exactly these: every file, then every folder from the deepest up.
(cd "$build/dist" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort | sed 's|.*|  Delete "$INSTDIR\\&"|'
 cd "$repo/$build/dist" && find . -mindepth 1 -type d | sed 's|^\./||; s|/|\\|g' | sort -r | sed 's|.*|  RMDir "$INSTDIR\\&"|') \
  >"$build/uninstall-files.nsh"
makensis -V2 -DVERSION="$version" -DDIST="$repo/$build/dist" -DFILES="$repo/$build/uninstall-files.nsh" \
  -DOUTFILE="$repo/$setup" -DICON="$repo/host/icon/corvanel.ico" packaging/windows/corvanel.nsi
echo "installer: $setup ($(du -h "$setup" | cut -f1))"
echo "Windows programs: $build/dist"
