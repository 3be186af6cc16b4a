#!/usr/bin/env bash
# The Debian packages (command line, desktop): made and checked (lintian, AppStream, desktop entry, layout, dependencies), the
# desktop program opening the files named on its command line (AT-SPI, under Xvfb), and the command-line package
# alone and then the desktop package installed on a fresh Debian 12 root and used there (about 3 minutes, most of it downloading from
# the Debian mirror). Screenshots and logs stay in build/packaging-e2e/ and build/install-root/.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/packaging/package_check.sh build
bash tests/packaging/open_files_e2e.sh build/corvanel_desk build/packaging-e2e
version=$(build/cli/corvanel --version | sed 's/^corvanel //')
arch=$(dpkg --print-architecture)
bash tests/packaging/install_root_test.sh "build/corvanel-cli_${version}_${arch}.deb" "build/corvanel_${version}_${arch}.deb" \
  build/install-root
