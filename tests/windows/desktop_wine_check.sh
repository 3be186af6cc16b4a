#!/usr/bin/env bash
# The installer and the installed desktop program under Wine, in a throw-away prefix on a private
# Xvfb display:
#   1. `corvanel-setup.exe /S` installs without asking: the files, the Start menu entry, the "Open
#      with" entries (the .csv default program left alone) and the entry in the list of apps;
#   2. the installed command line audits the sample exactly as the Linux build does;
#   3. the installed desktop program opens its window, loads the sample, audits it and shows the
#      results, in English, German and Arabic (screenshots in build-windows/wine-e2e/, to look at);
#   4. the uninstaller, silent, removes every file, the folder, the Start menu entry and the keys.
# Usage: desktop_wine_check.sh SETUP_EXE [--without-desktop]
# --without-desktop checks the installer of the command line alone: its files, the list of apps, the
# installed command line and the uninstaller, and that it adds no Start menu or "Open with" entries.
set -euo pipefail
setup=$(realpath "$1")
desktop=1
[ "${2:-}" = --without-desktop ] && desktop=0
repo=$(cd "$(dirname "$0")/../.." && pwd)
shots=$repo/build-windows/wine-e2e
mkdir -p "$shots"

for tool in xdotool import Xvfb; do
  command -v $tool >/dev/null || missing=1
done
if [ "${missing:-0}" = 1 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends xdotool imagemagick xvfb xauth >/dev/null
fi

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((70 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1
wineboot -i >/dev/null 2>&1 || true

fail() { echo "FAILED: $*"; exit 1; }
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home_c=$WINEPREFIX/drive_c/users/$user
dir=$home_c/AppData/Local/Programs/Corvanel
link="$home_c/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Corvanel.lnk"
reg() { wine reg query "$@" 2>/dev/null | tr -d '\r'; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvanel'
version=$(sed -n 's/^project(corvanel VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")

echo "== installer: silent, per user"
wine "$setup" /S
wineserver -w
files=(corvanel.exe uninstall.exe icuuc72.dll libstdc++-6.dll)
[ $desktop = 1 ] && files+=(corvanel_desk.exe data/corvanel_app.dll qt.conf Qt6Core.dll plugins/platforms/qwindows.dll)
for f in "${files[@]}"; do
  [ -f "$dir/$f" ] || fail "$f is not installed in $dir"
done
reg "$uninstall_key" | grep -q "DisplayVersion.*$version" || fail "not in the list of apps"
reg "$uninstall_key" | grep -q 'QuietUninstallString.*uninstall.exe" /S' || fail "no silent uninstall"
if [ $desktop = 1 ]; then
  [ -f "$link" ] || fail "no Start menu entry"
  for ext in .csv .tsv .xlsx; do
    reg "HKCU\\Software\\Classes\\$ext\\OpenWithProgids" | grep -q Corvanel.VendorFile || fail "no Open with for $ext"
    if reg "HKCU\\Software\\Classes\\$ext" /ve | grep -q Corvanel; then fail "$ext taken over"; fi
  done
  reg 'HKCU\Software\Classes\Corvanel.VendorFile\shell\open\command' | grep -q 'corvanel_desk.exe" "%1"' \
    || fail "no open command"
else
  [ ! -e "$link" ] || fail "a Start menu entry without the desktop program"
  if reg 'HKCU\Software\Classes\Corvanel.VendorFile' | grep -q .; then fail "Open with without the desktop program"; fi
fi
echo "installed: $(du -sh "$dir" | cut -f1) in $(find "$dir" -type f | wc -l) files, with its entry in the list of apps"

echo "== the installed command line"
out=$work/sample.json
wine "$dir/corvanel.exe" audit --sample --json "$(winepath -w "$out")" 2>/dev/null
cmp "$out" "$repo/tests/fixtures/sample-audit.json" || fail "the installed command line's sample audit differs"
echo "sample audit: same bytes as tests/fixtures/sample-audit.json"

if [ $desktop = 1 ]; then
  echo "== the installed desktop program"
  python3 "$repo/tests/windows/desktop_wine_drive.py" --exe "$dir/corvanel_desk.exe" --shots "$shots"
fi

echo "== uninstaller: silent"
wine "$dir/uninstall.exe" /S
wineserver -w
for _ in $(seq 1 30); do [ -e "$dir" ] || break; sleep 1; done
[ ! -e "$dir" ] || fail "left behind: $(find "$dir" | head -5 | tr '\n' ' ')"
[ ! -e "$link" ] || fail "the Start menu entry is left"
if reg "$uninstall_key" | grep -q DisplayName; then fail "still in the list of apps"; fi
for ext in .csv .tsv .xlsx; do
  if reg "HKCU\\Software\\Classes\\$ext\\OpenWithProgids" | grep -q Corvanel; then fail "Open with for $ext left"; fi
done
if reg 'HKCU\Software\Classes\Corvanel.VendorFile' | grep -q .; then fail "the ProgID is left"; fi
echo "uninstalled: folder, Start menu entry, Open with entries and the apps-list entry removed"
if [ $desktop = 1 ]; then echo "Windows installer and desktop under Wine: OK"; else echo "Windows installer of the command line under Wine: OK"; fi
