#!/usr/bin/env bash
# Starts build/corvanel_desk under Xvfb with a private D-Bus session (for the accessibility bus),
# drives it through its accessibility tree and writes screenshots to build/e2e/. The run's standard
# error is kept there too, and a QML warning in it fails the run. Uses the system
# Python, where Debian installs pyatspi and Xlib.
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/corvanel_desk}
out=${2:-build/e2e}
[ -x "$program" ] || { echo "e2e: $program is missing (build first)" >&2; exit 1; }
rm -rf "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A 200,000-row master (19.6 MB, within the 20 MiB limit of a chosen file), and 100,000 numbered names
# ("Supplier 000001", ...), each alike to many others: their audit takes many seconds, long enough to
# close the window while it runs (the realistic master's takes under one).
/usr/bin/python3 bench/gen_vendors.py vendors --rows 200000 --out "$data/vendors-200k.csv"
/usr/bin/python3 bench/gen_vendors.py vendors --rows 100000 --kind numbered-names --out "$data/numbered-100k.csv"
# A home folder of the run's own: the keyring it locks (and anything the program keeps) stays there.
home="$data/home"
mkdir -p -m 700 "$home/run"
HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
  xvfb-run -a -s "-screen 0 1280x1600x24" \
  dbus-run-session -- /usr/bin/python3 tests/e2e/desktop_e2e.py "$program" "$out" "$data/vendors-200k.csv" \
  "$data/numbered-100k.csv"
# The Review page on the same master: keyboard decisions, a restart and a re-run on an updated master.
xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- /usr/bin/python3 tests/e2e/review_e2e.py "$program" "$out" "$data/vendors-200k.csv"
