#!/usr/bin/env bash
# Times whole commands of the audit at scale: median wall time and peak memory over several runs.
#
#   bash bench/run_audit_bench.sh [BAR] [RUNS]
#
# BAR is one of: audit200k (the 200,000-row master with a 5,000-row employee list), degenerate (one
# bank account / "N/A" names / one phone), degenerate-slow (numbered names, 1,000-character names;
# minutes), read200k (loading the table), join10k (grouped join
# against all pairs, byte-identical JSON), kernels (Google Benchmark), or all (default). RUNS defaults
# to 5. Builds into build-bench (Release, -DCORVANEL_BENCH=ON) and generates the inputs into
# bench-data/ once. The machine may be shared: compare figures taken side by side, not across days.
set -euo pipefail
cd "$(dirname "$0")/.."
BAR="${1:-all}"
RUNS="${2:-5}"
BUILD=build-bench
DATA="${CORVANEL_BENCH_DATA:-$PWD/bench-data}"
export CORVANEL_BENCH_DATA="$DATA"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANEL_CORE_ONLY=ON -DCORVANEL_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target corvanel corvanel_audit_bench corvanel_join_check >/dev/null
CORVANEL="$BUILD/cli/corvanel"

mkdir -p "$DATA"
gen() {  # gen FILE ARGS...: generate once
  local file="$DATA/$1"; shift
  [[ -s "$file" ]] || python3 bench/gen_vendors.py "$@" --out "$file"
}
gen v2k.csv vendors --rows 2000
gen v10k.csv vendors --rows 10000
gen v20k.csv vendors --rows 20000
gen v100k.csv vendors --rows 100000
gen v200k.csv vendors --rows 200000
gen s5k.csv staff --rows 5000 --vendors-rows 200000
gen deg-bank.csv vendors --rows 200000 --kind one-bank
gen deg-na.csv vendors --rows 200000 --kind na-names
gen deg-phone.csv vendors --rows 50000 --kind one-phone
gen deg-numbered-20k.csv vendors --rows 20000 --kind numbered-names
gen deg-long-names.csv vendors --rows 18000 --kind long-names
# XLSX needs xlsxwriter; Debian's own interpreter has it (python3-xlsxwriter) when a user-level one does not.
PY=python3
python3 -c "import xlsxwriter" 2>/dev/null || { [[ -x /usr/bin/python3 ]] && PY=/usr/bin/python3; }
if "$PY" -c "import xlsxwriter" 2>/dev/null; then
  for n in 20k 100k 200k; do
    [[ -s "$DATA/v$n.xlsx" ]] || "$PY" bench/gen_vendors.py xlsx --csv "$DATA/v$n.csv" --out "$DATA/v$n.xlsx"
  done
fi

# The timed commands write their outputs here (standard output included), removed at exit.
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

# measure LABEL COMMAND...: RUNS runs; prints the median wall time, CPU time and peak RSS.
measure() {
  local label="$1"; shift
  local walls=() cpus=() rss=()
  for ((k = 0; k < RUNS; k++)); do
    /usr/bin/time -o "$DATA/.time" -f "%e %U %S %M" "$@" >"$OUT/output" 2>&1 || true
    read -r wall user sys kb <"$DATA/.time"
    walls+=("$wall"); cpus+=("$(echo "$user + $sys" | bc)"); rss+=("$kb")
  done
  median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
  printf '%-42s median wall %6.2f s  cpu %6.2f s  peak %5d MB  (%d runs)\n' "$label" \
    "$(median "${walls[@]}")" "$(median "${cpus[@]}")" "$(( $(median "${rss[@]}") / 1024 ))" "$RUNS"
}

if [[ "$BAR" == all || "$BAR" == read200k ]]; then
  measure "read 200k CSV" "$CORVANEL" read "$DATA/v200k.csv"
  [[ -s "$DATA/v200k.xlsx" ]] && measure "read 200k XLSX" "$CORVANEL" read "$DATA/v200k.xlsx" || true
fi
if [[ "$BAR" == all || "$BAR" == audit200k ]]; then
  measure "audit 200k CSV + 5k staff" "$CORVANEL" audit "$DATA/v200k.csv" --staff "$DATA/s5k.csv"
  measure "audit 200k CSV + 5k staff, --json" "$CORVANEL" audit "$DATA/v200k.csv" --staff "$DATA/s5k.csv" --json -
  [[ -s "$DATA/v200k.xlsx" ]] && measure "audit 200k XLSX + 5k staff" "$CORVANEL" audit "$DATA/v200k.xlsx" --staff "$DATA/s5k.csv" || true
fi
if [[ "$BAR" == all || "$BAR" == degenerate ]]; then
  measure "degenerate: 200k, one bank account" "$CORVANEL" audit "$DATA/deg-bank.csv"
  measure "degenerate: 200k named N/A" "$CORVANEL" audit "$DATA/deg-na.csv"
  measure "degenerate: 50k, one phone" "$CORVANEL" audit "$DATA/deg-phone.csv"
fi
if [[ "$BAR" == degenerate-slow ]]; then  # minutes, not seconds: not part of "all"
  measure "degenerate: 20k numbered names" "$CORVANEL" audit "$DATA/deg-numbered-20k.csv"
  measure "degenerate: 18k names of 1,000 characters" "$CORVANEL" audit "$DATA/deg-long-names.csv"
fi
if [[ "$BAR" == all || "$BAR" == join10k ]]; then
  for f in v2k v10k; do
    echo "== $f: grouped join vs all pairs, whole analysis"
    "$BUILD/bench/corvanel_join_check" "$DATA/$f.csv" "$DATA/s5k.csv"
  done
  "$BUILD/bench/corvanel_audit_bench" --benchmark_filter='Lookalike.*/(2000|10000)/'
fi
if [[ "$BAR" == all || "$BAR" == kernels ]]; then
  "$BUILD/bench/corvanel_audit_bench" --benchmark_filter='-AllPairs' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
fi
