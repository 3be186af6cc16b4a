#!/usr/bin/env bash
# Makes the Debian package from a configured build tree and checks it as a distribution would:
# lintian (no error, no warning), the AppStream and desktop-entry validators, the file layout, the
# dependencies (computed ones included), one version everywhere, and the manual pages.
# Usage: package_check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

fail() {
  echo "package check: FAIL: $*" >&2
  exit 1
}

cmake --build "$build" --target package >"$build/package.log" 2>&1 || { tail -n 30 "$build/package.log"; fail "cpack"; }
version=$("$build/cli/corvanel" --version | sed 's/^corvanel //')
deb="$build/corvanel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"
echo "package check: $deb, $(stat -c %s "$deb") bytes"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt"; fail "lintian"; }

dpkg-deb -x "$deb" "$work/root"
root=$work/root
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version differs from corvanel --version ($version)"
[ "$("$root/usr/bin/corvanel" --version)" = "corvanel $version" ] || fail "installed corvanel --version"
[ "$("$root/usr/bin/corvanel-desktop" --version)" = "corvanel-desktop $version" ] || fail "installed corvanel-desktop --version"
[ "$(readlink "$root/usr/bin/corvanel-desktop")" = "../lib/corvanel/corvanel_desk" ] || fail "corvanel-desktop link"
[ -f "$root/usr/lib/corvanel/data/libcorvanel_app.so" ] || fail "no application library in /usr/lib/corvanel/data"

desktop=$(find "$root/usr/share/applications" -name '*.desktop')
[ "$(echo "$desktop" | wc -l)" -eq 1 ] || fail "expected one desktop entry"
id=$(basename "$desktop" .desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'MimeType=text/csv;text/tab-separated-values;application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;' \
  "$desktop" || fail "MimeType line"
grep -qx 'Exec=corvanel-desktop %F' "$desktop" || fail "Exec line"
for key in GenericName Comment Keywords; do
  [ "$(grep -c "^$key\[" "$desktop")" -eq 16 ] || fail "$key is not translated into the 16 languages"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "appstreamcli validate"; }
appstreamcli validate-tree --no-net "$root" >"$work/appstream-tree.txt" 2>&1 ||
  { cat "$work/appstream-tree.txt"; fail "appstreamcli validate-tree"; }

for size in 16 22 24 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ "$(identify -format '%wx%h' "$png" 2>&1)" = "${size}x${size}" ] || fail "icon $png"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# Manual pages: made from --help, the subcommands' options included.
zcat "$root/usr/share/man/man1/corvanel.1.gz" | grep -q 'staff FILE' || fail "corvanel.1 lacks the audit options"
zcat "$root/usr/share/man/man1/corvanel-desktop.1.gz" | grep -q 'VENDORS' || fail "corvanel-desktop.1 lacks the usage"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6quick6 qml6-module-qtquick-controls qml6-module-qtquick-templates libqt6svg6; do
  grep -q "\(^\|, \)$package " <<<"$depends" || fail "Depends lacks $package: $depends"
done
echo "package check: lintian, appstreamcli, desktop-file-validate, layout, version $version and dependencies: OK"
