#!/usr/bin/env bash
# Makes the Debian packages from a configured build tree and checks them as a distribution would:
# lintian (no error, no warning, and none of its hardening notes), the AppStream and desktop-entry
# validators, the file layout, the dependencies (computed ones included; the command-line package
# without Qt), one version everywhere, the manual pages and the shell completions.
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
arch=$(dpkg --print-architecture)
deb="$build/corvanel_${version}_${arch}.deb"
cli_deb="$build/corvanel-cli_${version}_${arch}.deb"
for f in "$deb" "$cli_deb"; do
  [ -f "$f" ] || fail "no $f"
  echo "package check: $f, $(stat -c %s "$f") bytes"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Informational tags shown too: the hardening ones (a binary built without Debian's flags) are
# only notes to lintian, but the packages must not earn them.
for f in "$deb" "$cli_deb"; do
  lintian --fail-on error,warning --display-info "$f" >"$work/lintian.txt" 2>&1 ||
    { cat "$work/lintian.txt"; fail "lintian $f"; }
  if grep -E 'hardening-' "$work/lintian.txt"; then fail "lintian's hardening notes on $f"; fi
done

# The command-line package alone: the program, its page, its completions, and no Qt.
dpkg-deb -x "$cli_deb" "$work/cli"
[ "$(dpkg-deb -f "$cli_deb" Package)" = "corvanel-cli" ] || fail "command-line package name"
[ "$(dpkg-deb -f "$cli_deb" Version)" = "$version" ] || fail "command-line package version"
[ "$("$work/cli/usr/bin/corvanel" --version)" = "corvanel $version" ] || fail "corvanel --version from corvanel-cli"
zcat "$work/cli/usr/share/man/man1/corvanel.1.gz" >"$work/corvanel.1"
for text in 'staff FILE' 'corvanel reviews' 'corvanel completion' 'EXAMPLES' '\\-\\-fail\\-on'; do
  grep -q "$text" "$work/corvanel.1" || fail "corvanel.1 lacks $text"
done
grep -A1 '^\.B 3$' "$work/corvanel.1" | grep -q 'fail' || fail "corvanel.1 does not explain exit code 3"
bash -c 'source "$1" && complete -p corvanel' _ "$work/cli/usr/share/bash-completion/completions/corvanel" >/dev/null ||
  fail "the bash completion does not define a completion for corvanel"
head -n 1 "$work/cli/usr/share/zsh/vendor-completions/_corvanel" | grep -q '^#compdef corvanel' || fail "zsh completion"
[ -f "$work/cli/usr/share/doc/corvanel-cli/copyright" ] || fail "no copyright in corvanel-cli"
found=$(find "$work/cli" -type f | sed "s|^$work/cli||" | sort)
expected=$(printf '%s\n' /usr/bin/corvanel /usr/share/bash-completion/completions/corvanel /usr/share/doc/corvanel-cli/changelog.gz \
  /usr/share/doc/corvanel-cli/copyright /usr/share/man/man1/corvanel.1.gz /usr/share/zsh/vendor-completions/_corvanel)
[ "$found" = "$expected" ] || fail "corvanel-cli holds other files than expected: $found"
cli_depends=$(dpkg-deb -f "$cli_deb" Depends)
for package in libc6 libicu72 libpugixml1v5 libsqlite3-0 libstdc++6; do
  grep -q "\(^\|, \)$package " <<<"$cli_depends" || fail "corvanel-cli Depends lacks $package: $cli_depends"
done
if grep -q 'qt6\|qml' <<<"$cli_depends"; then fail "corvanel-cli depends on Qt: $cli_depends"; fi

dpkg-deb -x "$deb" "$work/root"
root=$work/root
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version differs from corvanel --version ($version)"
[ ! -e "$root/usr/bin/corvanel" ] || fail "the desktop package holds the command-line program too"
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

# Manual page: made from --help.
zcat "$root/usr/share/man/man1/corvanel-desktop.1.gz" | grep -q 'VENDORS' || fail "corvanel-desktop.1 lacks the usage"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q "\(^\|, \)corvanel-cli (= $version)" <<<"$depends" || fail "corvanel does not depend on corvanel-cli (= $version): $depends"
for package in libc6 libqt6quick6 qml6-module-qtquick-controls qml6-module-qtquick-templates libqt6svg6; do
  grep -q "\(^\|, \)$package " <<<"$depends" || fail "Depends lacks $package: $depends"
done
echo "package check: lintian (hardening included), appstreamcli, desktop-file-validate, layout, version $version and dependencies: OK"
