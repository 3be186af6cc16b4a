#!/usr/bin/env bash
# Runs open_files_e2e.py against a desktop program under Xvfb with a private D-Bus session (for the
# accessibility bus). Uses the system Python, where Debian installs pyatspi and Xlib.
# Usage: open_files_e2e.sh [PROGRAM [OUT_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/corvanel_desk}
out=${2:-build/packaging-e2e}
[ -x "$program" ] || { echo "open-files e2e: $program is missing (build first)" >&2; exit 1; }
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- /usr/bin/python3 tests/packaging/open_files_e2e.py "$(realpath "$program")" "$out"
