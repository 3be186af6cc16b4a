#!/usr/bin/env bash
# Dependencies point down: the application (app/) includes nothing of the host program that loads it
# but the one interface both sides implement (host/app_entry.hpp), and the command-line program
# nothing of the desktop's screens or shell.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if hits=$(grep -rnE '#include +"host/' app | grep -v '"host/app_entry.hpp"'); then
  echo "app/ includes the host:"; echo "$hits"; status=1
fi
if hits=$(grep -rnE '#include +"(screens|shell)/' cli); then
  echo "cli/ includes the desktop:"; echo "$hits"; status=1
fi
exit $status
