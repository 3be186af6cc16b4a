#!/usr/bin/env bash
# Wall time, CPU time (user + system; wall time alone misleads on a busy machine) and peak memory of
# `corvanel read --json` and `corvanel audit --json` on each hostile file of bench/gen_hostile.py,
# with the first line of any error. Outputs go to a temporary folder
# that is removed afterwards.
# Usage: bench/hostile_bench.sh CORVANEL_BINARY [NAME...]   (all files when no NAME is given)
set -euo pipefail
bin=$(realpath "${1:?corvanel binary}")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/gen_hostile.py" "$work/in" "$@" >/dev/null
printf '%-18s %-6s %8s %8s %8s  %s\n' file command wall_s cpu_s peak_MB result
for file in "$work"/in/*; do
  name=$(basename "$file")
  for command in read audit; do
    rm -f "$work/out.json"
    /usr/bin/time -v -o "$work/time" "$bin" "$command" "$file" --json "$work/out.json" \
      >"$work/stdout" 2>"$work/stderr" && status=ok || status="exit $?"
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time" |
      awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
    cpu=$(sed -n 's/.*\(User\|System\) time (seconds): //p' "$work/time" | awk '{ s += $1 } END { print s }')
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
    [ "$status" = ok ] || status="$status: $(head -c 80 "$work/stderr" | head -n 1)"
    printf '%-18s %-6s %8.2f %8.2f %8d  %s\n' "$name" "$command" "$wall" "$cpu" $((peak / 1024)) "$status"
  done
done
