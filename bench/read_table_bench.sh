#!/usr/bin/env bash
# readTable of the 200,000-record workbook through `corvanel read`: median wall time, CPU time and
# peak memory over RUNS runs (GNU time) of the same 199,999 rows as CSV, as a workbook with shared
# strings and as one with inline strings; with BASELINE (another build's corvanel), each run of
# it alternates with one of this build, so both see the same machine load.
#
#   bench/read_table_bench.sh BUILD_DIR [RUNS] [BASELINE]
#
# The inputs are written once by bench/gen_vendors.py into $CORVANEL_BENCH_DATA (default
# bench-data/ at the top of the checkout).
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
baseline=${3:-}
top="$(cd "$(dirname "$0")/.." && pwd)"
data="${CORVANEL_BENCH_DATA:-$top/bench-data}"
py=/usr/bin/python3; [ -x "$py" ] || py=python3  # the Debian interpreter has python3-xlsxwriter
mkdir -p "$data"
gen="$top/bench/gen_vendors.py"
[ -s "$data/v200k.csv" ] || "$py" "$gen" vendors --rows 200000 --out "$data/v200k.csv"
# A workbook holds 199,999 rows under its header; the CSV baseline holds the same ones.
[ -s "$data/v199999.csv" ] || head -n 200000 "$data/v200k.csv" >"$data/v199999.csv"
[ -s "$data/v200k.xlsx" ] || "$py" "$gen" xlsx --csv "$data/v200k.csv" --out "$data/v200k.xlsx"
[ -s "$data/v200k-inline.xlsx" ] || "$py" "$gen" xlsx --csv "$data/v200k.csv" --out "$data/v200k-inline.xlsx" --inline

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# measure LABEL FILE: RUNS alternating runs of this build (and the baseline); medians of each.
measure() {
  local label="$1" file="$2" k bin
  local -A wall cpu rss
  for ((k = 0; k < runs; k++)); do
    for bin in "$build/cli/corvanel" ${baseline:+"$baseline"}; do
      /usr/bin/time -o "$out/time" -f "%e %U %S %M" "$bin" read "$file" >"$out/table" 2>"$out/err"
      read -r w u s m <"$out/time"
      wall[$bin]+="$w "; cpu[$bin]+="$(echo "$u + $s" | bc) "; rss[$bin]+="$m "
    done
  done
  for bin in "$build/cli/corvanel" ${baseline:+"$baseline"}; do
    printf '%-28s %-10s median wall %5.2f s  cpu %5.2f s  peak %4d MB  (%d runs)\n' "$label" \
      "$([ "$bin" = "$baseline" ] && echo baseline || echo build)" "$(median ${wall[$bin]})" \
      "$(median ${cpu[$bin]})" "$(( $(median ${rss[$bin]}) / 1024 ))" "$runs"
  done
}
measure "CSV" "$data/v199999.csv"
measure "XLSX, shared strings" "$data/v200k.xlsx"
measure "XLSX, inline strings" "$data/v200k-inline.xlsx"
