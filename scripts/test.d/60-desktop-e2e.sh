#!/usr/bin/env bash
# The desktop program end to end under Xvfb: empty state, sample audit (wide and narrow), dark theme,
# Arabic, German results and language menu (two language changes with a locked keyring raise at most
# one password prompt), a 200,000-row master audited in German and in Arabic (no
# English left on the results screen) and chosen through the file dialog; the
# window is closed (once in the middle of that master's audit) and the exit code checked.
# Any QML warning on standard error fails the run. Screenshots and standard error stay in build/e2e/.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tests/e2e/desktop_e2e.sh build/corvanel_desk build/e2e
