#!/usr/bin/env bash
# The command line on Windows: builds corvanel.exe with MinGW-w64 (the libraries it links are built
# from Debian's sources into the toolchain cache the first time, about 15 minutes on 2 cores) and
# compares it under Wine with the Linux build on the test fixtures and generated masters: outputs,
# error lines and exit codes byte for byte (tests/windows/cli_wine_check.sh); then its installer.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v wine >/dev/null || ! command -v wineboot >/dev/null || ! command -v sqlite3 >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends wine wine64 sqlite3 >/dev/null
fi
started=$SECONDS
bash scripts/windows/build.sh cli
echo "Windows command line built in $((SECONDS - started)) s"
bash tests/windows/cli_wine_check.sh build/cli/corvanel build-windows-cli/dist/corvanel.exe
# Its installer (the command line alone): silent install, the list of apps, uninstall.
bash tests/windows/desktop_wine_check.sh build-windows-cli/corvanel-cli-setup.exe --without-desktop
