#!/usr/bin/env bash
# Starts build/corvanel_desk under Xvfb with a private D-Bus session (for the accessibility bus),
# drives it through its accessibility tree and writes screenshots to build/e2e/. Uses the system
# Python, where Debian installs pyatspi and Xlib.
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/corvanel_desk}
out=${2:-build/e2e}
[ -x "$program" ] || { echo "e2e: $program is missing (build first)" >&2; exit 1; }
rm -rf "$out"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- /usr/bin/python3 tests/e2e/desktop_e2e.py "$program" "$out"
