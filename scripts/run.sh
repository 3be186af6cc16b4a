#!/usr/bin/env bash
# Builds Corvanel and starts it. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ $# -eq 0 ]; then set -- audit --sample; fi
exec build/cli/corvanel "$@"
