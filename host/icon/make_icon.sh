#!/usr/bin/env bash
# Regenerates corvanel.ico from corvanel.svg (needs ImageMagick and rsvg-convert from librsvg2-bin).
# Each size is rendered from the drawing itself rather than shrunk from the largest image, and the
# 256-pixel image ends up stored as PNG, as Windows expects of large icon images.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" corvanel.svg
  images+=("$work/$size.png")
done
convert "${images[@]}" corvanel.ico
