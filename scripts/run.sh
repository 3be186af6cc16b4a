#!/usr/bin/env bash
# Builds Corvanel and starts the desktop program (needs a display). Arguments are passed to it.
# The command-line program is build/cli/corvanel (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/corvanel_desk "$@"
