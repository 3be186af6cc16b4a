#!/usr/bin/env bash
# Writes the package's /usr/share/doc files: copyright (the configured header, then the font's
# licence text in the copyright format's layout) and the compressed changelog.
# Usage: make_docs.sh COPYRIGHT_HEAD FONT_LICENCE CHANGELOG OUT_DIR
set -euo pipefail
head=$1 font_licence=$2 changelog=$3 out=$4
{
  cat "$head"
  printf '\nLicense: OFL-1.1\n'
  # A licence paragraph: every line indented by one space, an empty line written as " .".
  sed -e 's/[[:space:]]*$//' -e 's/^$/./' -e 's/^/ /' "$font_licence"
} >"$out/copyright"
gzip -9n <"$changelog" >"$out/changelog.gz"
