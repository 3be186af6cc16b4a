#!/usr/bin/env bash
# Installs the Debian packages on a fresh Debian 12 root and uses them there, as a user of a pristine
# system would: debootstrap (minbase); first the command-line package alone, as a server installs
# it (`apt-get install ./corvanel-cli_*.deb`: its dependencies come from Debian, no Qt library may
# come with them; `corvanel audit --sample`, its manual page and completions); then the desktop
# package next to it (without Recommends, see below), the desktop program started with a vendor master and an
# employee list on an X server (Xvfb, on this machine's side), closed as a window manager would
# (exit code 0 expected), and the file association as xdg-mime reads it. Leaves a screenshot and
# the logs in OUT_DIR and prints how long each part took.
#
# Everything lives in a temporary folder that is removed at the end; the mounts the root needs
# (proc, a tmpfs for /dev/shm) are made in a private mount namespace and end with it.
# Needs root, network access to the Debian mirror (CORVANEL_DEBIAN_MIRROR, default deb.debian.org),
# debootstrap, Xvfb, ImageMagick and python3-xlib (scripts/apt/; this machine's /usr/bin/python3 is used).
# Usage: install_root_test.sh CLI_PACKAGE.deb DESKTOP_PACKAGE.deb [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != "--inside" ]; then
  [ $# -ge 2 ] && [ -f "$1" ] && [ -f "$2" ] ||
    { echo "usage: install_root_test.sh CLI_PACKAGE.deb DESKTOP_PACKAGE.deb [OUT_DIR]" >&2; exit 2; }
  cli_deb=$(realpath "$1")
  deb=$(realpath "$2")
  out=$(realpath -m "${3:-$(dirname "$deb")/install-root}")
  rm -rf "$out" && mkdir -p "$out"
  work=$(mktemp -d /tmp/corvanel-root.XXXXXX)
  trap 'rm -rf --one-file-system "$work"' EXIT
  start=$(date +%s)
  unshare --mount --propagation private --fork -- bash "$0" --inside "$cli_deb" "$deb" "$out" "$work/root"
  rm -rf --one-file-system "$work"
  echo "install test: passed in $(($(date +%s) - start)) s, the root removed"
  exit 0
fi

cli_deb=$2 deb=$3 out=$4 root=$5
mirror=${CORVANEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
version=$(dpkg-deb -f "$deb" Version)
desktop_file=$(dpkg-deb -c "$deb" | sed -n 's|.*\./usr/share/applications/\(.*\.desktop\)$|\1|p')

started=()
finish() {
  for pid in "${started[@]}"; do kill "$pid" >>"$out/cleanup.log" 2>&1 || true; done
  wait || true
}
trap finish EXIT
fail() {
  echo "install test: FAIL: $*" >&2
  exit 1
}
timed() {  # LABEL COMMAND...: runs the command, logs to OUT/LABEL.log, reports its time
  local label=$1 begin status=0
  shift
  begin=$(date +%s)
  "$@" >"$out/$label.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$out/$label.log" >&2
    fail "$label ended with $status (log: $out/$label.log)"
  fi
  echo "install test: $label: $(($(date +%s) - begin)) s"
}
# A command in the root with a clean environment, nothing of this machine's leaking in.
root_env=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
          LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
in_root() { chroot "$root" "${root_env[@]}" "$@"; }

timed debootstrap debootstrap --variant=minbase bookworm "$root" "$mirror"
# A Debian 12 installation receives its updates.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/shm" && mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
cp "$cli_deb" "$deb" "$root/tmp/"
timed apt-update in_root apt-get -o Acquire::Retries=3 update

# The command-line package alone.
timed apt-install-cli in_root apt-get -o Acquire::Retries=3 -o Dpkg::Options::=--force-unsafe-io install -y \
  --no-install-recommends "/tmp/$(basename "$cli_deb")"
grep -E '^(Need to get|After this operation)' "$out/apt-install-cli.log" | sed 's/^/install test: corvanel-cli: /' || true
qt=$(in_root dpkg-query -W -f '${Package}\n' | grep -E 'qt6|qml6|^libx11-|^libgl1' || true)
[ -z "$qt" ] || fail "installing corvanel-cli brought graphical libraries: $(echo $qt)"
[ "$(in_root corvanel --version)" = "corvanel $version" ] || fail "corvanel --version does not say $version"
in_root corvanel audit --sample >"$out/audit-sample.txt" 2>&1 || fail "corvanel audit --sample failed: $(tail -n 3 "$out/audit-sample.txt")"
[ -s "$out/audit-sample.txt" ] || fail "corvanel audit --sample printed nothing"
status=0
in_root corvanel audit --sample --quiet --fail-on high >"$out/audit-fail-on.txt" 2>&1 || status=$?
[ "$status" -eq 3 ] || fail "corvanel audit --sample --fail-on high ended with $status, not 3"
[ -s "$root/usr/share/man/man1/corvanel.1.gz" ] || fail "no manual page for corvanel"
[ -s "$root/usr/share/bash-completion/completions/corvanel" ] || fail "no bash completion"
[ -s "$root/usr/share/zsh/vendor-completions/_corvanel" ] || fail "no zsh completion"
echo "install test: corvanel-cli alone installed and ran (no Qt library installed)"
# Without Recommends: the package's Depends alone must give working programs (and the download is
# a third smaller). dpkg's unsafe I/O skips syncs that only matter on a crash.
timed apt-install in_root apt-get -o Acquire::Retries=3 -o Dpkg::Options::=--force-unsafe-io install -y \
  --no-install-recommends "/tmp/$(basename "$deb")"
grep -E '^(Need to get|After this operation)' "$out/apt-install.log" | sed 's/^/install test: corvanel: /' || true
[ -s "$root/usr/share/man/man1/corvanel-desktop.1.gz" ] || fail "no manual page for corvanel-desktop"

# The desktop program with two files, on an X server of this machine (the root reaches its
# abstract socket, so no folder of this machine is shared with the root).
printf 'Vendor name,Tax ID,Bank account\nAcme GmbH,DE123,DE0011\nAcme GmbH.,DE123,DE0011\nBeta AG,DE999,DE0022\n' \
  >"$root/tmp/vendors.csv"
printf 'Name,Bank account\nEve,DE0022\n' >"$root/tmp/staff.csv"
Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$out/display" 2>"$out/xvfb.log" &
started+=($!)
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
display=:$(cat "$out/display")
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
begin=$(date +%s)
chroot "$root" "${root_env[@]}" DISPLAY="$display" corvanel-desktop /tmp/vendors.csv /tmp/staff.csv \
  >"$out/desktop.out" 2>"$out/desktop.err" &
desk=$!
started+=("$desk")
window=$(DISPLAY=$display /usr/bin/python3 "$here/x_window.py" wait Corvanel 60) ||
  fail "no window appeared: $(cat "$out/desktop.err")"
echo "install test: window shown after $(($(date +%s) - begin)) s"
sleep 3  # the two files are read and the cards redrawn
DISPLAY=$display import -window root "$out/installed-desktop.png"
DISPLAY=$display /usr/bin/python3 "$here/x_window.py" close "$window"
# A program that keeps running once its window is closed is ended after 20 s (and fails).
(sleep 20 && kill "$desk") >>"$out/cleanup.log" 2>&1 &
started+=($!)
status=0
wait "$desk" || status=$?
[ "$status" -eq 0 ] || fail "corvanel-desktop ended with $status after its window was closed: $(cat "$out/desktop.err")"
echo "install test: desktop program closed with exit code 0 (screenshot: $out/installed-desktop.png)"

# The file association, as xdg-mime reads it once the desktop database exists (desktop-file-utils
# builds it on every desktop system).
timed desktop-database in_root apt-get install -y --no-install-recommends xdg-utils desktop-file-utils
for type in text/csv text/tab-separated-values application/vnd.openxmlformats-officedocument.spreadsheetml.sheet; do
  found=$(in_root xdg-mime query default "$type")
  [ "$found" = "$desktop_file" ] || fail "xdg-mime query default $type gives \"$found\", not $desktop_file"
done
echo "install test: xdg-mime gives $desktop_file for CSV, TSV and XLSX"
