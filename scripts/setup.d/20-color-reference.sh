#!/usr/bin/env bash
# Installs the reference Material colour library and esbuild for the colour-scheme test
# (tests/color/reference_test.cpp) into build-tools/color-reference/. Idempotent: does nothing when
# the installed packages already match the committed lockfile, whose hashes npm checks every
# download against. Install scripts are not run (esbuild works without its optional one).
set -euo pipefail
cd "$(dirname "$0")/../.."
src=tests/color/reference
dest=build-tools/color-reference

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_install() {
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "$@"
}
if ! command -v node >/dev/null 2>&1; then
  # shellcheck disable=SC2046
  apt_install $(sed 's/#.*//' scripts/apt/color.txt)
fi
command -v npm >/dev/null 2>&1 || apt_install npm

if cmp -s "$src/package-lock.json" "$dest/package-lock.json" &&
   [ -f "$dest/node_modules/@material/material-color-utilities/package.json" ] &&
   [ -e "$dest/node_modules/.bin/esbuild" ]; then
  exit 0
fi
echo "setup: installing the colour reference into $dest"
mkdir -p "$dest"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
(cd "$dest" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
