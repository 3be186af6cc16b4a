#!/usr/bin/env bash
# Runs the services tests that need a D-Bus session on a private one, in a throw-away home folder:
# the store failing quietly where no keyring is unlocked, the desktop portal's light/dark
# setting (a fake portal owned by the test), and a store round trip through GNOME Keyring.
# Usage: dbus_session_tests.sh SERVICES_TESTS_BINARY. Exit code 77 (skipped) without dbus-run-session.
set -euo pipefail
bin=$1
if ! command -v dbus-run-session >/dev/null; then
  echo "SKIPPED: dbus-run-session is not installed (Debian package dbus)"
  exit 77
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export QT_QPA_PLATFORM=offscreen
# Without a display the keyring's unlock prompt fails at once instead of waiting for a user.
unset DISPLAY WAYLAND_DISPLAY

dbus-run-session -- env CORVANEL_DBUS_SESSION_TEST=1 "$bin" \
  --gtest_filter='KeychainStoreWithoutService.*:SystemThemePortal.*'

if ! command -v gnome-keyring-daemon >/dev/null; then
  echo "SKIPPED: the keyring round trip needs gnome-keyring-daemon (Debian package gnome-keyring)"
  exit 0
fi
# The keyring daemon is unlocked with a throw-away password and ends with the private bus.
dbus-run-session -- bash -c '
  printf "corvanel-test\n" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  CORVANEL_KEYRING_TEST=1 "$0" --gtest_filter="KeychainStoreWithKeyring.*"
' "$bin"
