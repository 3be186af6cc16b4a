#!/usr/bin/env bash
# Times whole commands of the audit at scale: median wall time and peak memory over several runs.
#
#   bash bench/run_audit_bench.sh [BAR] [RUNS]
#
# BAR is one of: audit200k (the 200,000-row master with a 5,000-row employee list), scaling (the
# audit with --json at 10k, 20k, 50k, 100k and 200k rows), degenerate (one
# bank account / "N/A" names / one phone), degenerate-slow (numbered names at 20k, 100k and 200k,
# 1,000-character names 3,000 and 18,000 of them; minutes, best without a baseline), read200k (loading the table), join10k (grouped join
# against all pairs, byte-identical JSON), kernels (Google Benchmark), or all (default). RUNS defaults
# to 5. Builds into $CORVANEL_BENCH_BUILD (default build-bench; Release, -DCORVANEL_BENCH=ON) and
# generates the inputs into bench-data/ once. With CORVANEL_BENCH_BASELINE set to another build's
# corvanel, every timed command alternates with the same command of that binary, and both medians
# are printed. The machine may be shared: compare figures taken side by side, not across days.
set -euo pipefail
cd "$(dirname "$0")/.."
BAR="${1:-all}"
RUNS="${2:-5}"
BUILD="${CORVANEL_BENCH_BUILD:-build-bench}"
BASELINE="${CORVANEL_BENCH_BASELINE:-}"
DATA="${CORVANEL_BENCH_DATA:-$PWD/bench-data}"
export CORVANEL_BENCH_DATA="$DATA"
mkdir -p "$DATA"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANEL_CORE_ONLY=ON -DCORVANEL_BENCH=ON >"$DATA/.build.log"
cmake --build "$BUILD" -j2 --target corvanel corvanel_audit_bench corvanel_join_check >>"$DATA/.build.log"
CORVANEL="$BUILD/cli/corvanel"

gen() {  # gen FILE ARGS...: generate once
  local file="$DATA/$1"; shift
  [[ -s "$file" ]] || python3 bench/gen_vendors.py "$@" --out "$file"
}
gen v2k.csv vendors --rows 2000
gen v10k.csv vendors --rows 10000
gen v20k.csv vendors --rows 20000
gen v50k.csv vendors --rows 50000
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

# measure LABEL COMMAND...: RUNS runs; prints the median wall time, CPU time and peak RSS. With a
# baseline, each run alternates with the same command of the baseline binary.
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() {
  local label="$1"; shift
  local -A walls cpus rss
  local k bin who
  for ((k = 0; k < RUNS; k++)); do
    for who in build ${BASELINE:+baseline}; do
      bin="$1"; [[ "$who" == baseline && "$1" == "$CORVANEL" ]] && bin="$BASELINE"
      /usr/bin/time -o "$DATA/.time" -f "%e %U %S %M" "$bin" "${@:2}" >"$OUT/output" 2>&1 || true
      read -r wall user sys kb <"$DATA/.time"
      walls[$who]+="$wall "; cpus[$who]+="$(echo "$user + $sys" | bc) "; rss[$who]+="$kb "
    done
  done
  for who in build ${BASELINE:+baseline}; do
    printf '%-42s %-8s median wall %6.2f s  cpu %6.2f s  peak %5d MB  (%d runs)\n' "$label" "$who" \
      "$(median ${walls[$who]})" "$(median ${cpus[$who]})" "$(( $(median ${rss[$who]}) / 1024 ))" "$RUNS"
  done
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
if [[ "$BAR" == same-bytes ]]; then  # the --json bytes of this build and the baseline on every set
  [[ -n "$BASELINE" ]] || { echo "same-bytes needs CORVANEL_BENCH_BASELINE" >&2; exit 2; }
  for f in "$DATA"/*.csv "$DATA"/*.xlsx; do
    [[ "$(basename "$f")" == s5k.csv ]] && continue
    "$CORVANEL" audit "$f" --staff "$DATA/s5k.csv" --json "$OUT/build.json" >"$OUT/output" 2>&1 || true
    "$BASELINE" audit "$f" --staff "$DATA/s5k.csv" --json "$OUT/baseline.json" >"$OUT/output" 2>&1 || true
    if cmp -s "$OUT/build.json" "$OUT/baseline.json"; then echo "same bytes: $(basename "$f")"; else echo "DIFFERENT: $(basename "$f")"; fi
  done
fi
if [[ "$BAR" == scaling ]]; then
  for n in 10k 20k 50k 100k 200k; do
    measure "audit $n CSV + 5k staff, --json" "$CORVANEL" audit "$DATA/v$n.csv" --staff "$DATA/s5k.csv" --json "$OUT/audit.json"
  done
fi
if [[ "$BAR" == all || "$BAR" == degenerate ]]; then
  measure "degenerate: 200k, one bank account" "$CORVANEL" audit "$DATA/deg-bank.csv"
  measure "degenerate: 200k named N/A" "$CORVANEL" audit "$DATA/deg-na.csv"
  measure "degenerate: 50k, one phone" "$CORVANEL" audit "$DATA/deg-phone.csv"
fi
if [[ "$BAR" == degenerate-slow ]]; then  # minutes, not seconds: not part of "all"
  # The larger sets live in slow/, out of same-bytes' way (a baseline before the batched comparison
  # needs many minutes for each of them).
  mkdir -p "$DATA/slow"
  gen slow/deg-numbered-100k.csv vendors --rows 100000 --kind numbered-names
  gen slow/deg-numbered-200k.csv vendors --rows 200000 --kind numbered-names
  gen slow/deg-long-3k.csv vendors --rows 3000 --kind long-names
  measure "degenerate: 20k numbered names" "$CORVANEL" audit "$DATA/deg-numbered-20k.csv"
  measure "degenerate: 18k names of 1,000 characters" "$CORVANEL" audit "$DATA/deg-long-names.csv"
  measure "degenerate: 3,000 names of 1,000 characters" "$CORVANEL" audit "$DATA/slow/deg-long-3k.csv"
  measure "degenerate: 100k numbered names" "$CORVANEL" audit "$DATA/slow/deg-numbered-100k.csv"
  measure "degenerate: 200k numbered names" "$CORVANEL" audit "$DATA/slow/deg-numbered-200k.csv"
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
