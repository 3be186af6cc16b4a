#!/usr/bin/env bash
# Fetches the desktop app's font (Public Sans) and outlined Material icons from npm into
# third_party/desktop-assets/ (git-ignored). The build compiles them into the application library as
# Qt resources and stops with a clear message when they are missing. Idempotent: npm runs only when a
# pinned package is absent or at another version.
set -euo pipefail
cd "$(dirname "$0")/../.."

dest=third_party/desktop-assets
packages=("@expo-google-fonts/public-sans@0.4.2" "@material-design-icons/svg@0.14.15")

installed() {  # name version
  local manifest="$dest/node_modules/$1/package.json"
  [ -f "$manifest" ] && grep -q "\"version\": \"$2\"" "$manifest"
}

missing=0
for spec in "${packages[@]}"; do
  name=${spec%@*}
  version=${spec##*@}
  installed "$name" "$version" || missing=1
done
[ "$missing" -eq 0 ] && exit 0

if ! command -v npm >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends npm
fi
echo "setup: fetching desktop fonts and icons from npm"
mkdir -p "$dest"
[ -f "$dest/package.json" ] || echo '{"name": "corvanel-desktop-assets", "private": true}' >"$dest/package.json"
npm install --prefix "$dest" --no-audit --no-fund --silent --save-exact "${packages[@]}"
for spec in "${packages[@]}"; do
  installed "${spec%@*}" "${spec##*@}" || { echo "setup: npm did not install $spec" >&2; exit 1; }
done
