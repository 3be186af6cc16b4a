#!/usr/bin/env bash
# Writes every output of two builds of the command-line program on the same inputs and compares
# them byte for byte: the English JSON, CSV and report, the ndjson, and the German CSV and report.
#
#   bash bench/same_bytes.sh BASELINE_CORVANEL BUILD_CORVANEL [DATA]
#
# Inputs: the built-in samples, every workbook under tests/fixtures/xlsx, and every vendor master in
# DATA (default bench-data/, made by bench/run_audit_bench.sh or bench/gen_vendors.py), audited with
# DATA/s5k.csv as the employee list when it is there (the small ones also without it). Prints one line per input and output kind and
# exits 1 when any output differs. Outputs go to a temporary folder, removed at exit.
set -uo pipefail
cd "$(dirname "$0")/.."
BASE="$1"
BUILD="$2"
DATA="${3:-$PWD/bench-data}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
differ=0

# run WHO NAME ARGS...: every output of one binary for one input into $OUT/WHO/NAME.* (with
# QUICK=1 only the English JSON, CSV and report and the ndjson: two audits instead of four)
run() {
  local who="$1" name="$2"; shift 2
  local bin="$BASE"; [[ "$who" == build ]] && bin="$BUILD"
  local d="$OUT/$who"
  mkdir -p "$d"
  "$bin" audit "$@" --quiet --json "$d/$name.json" --csv "$d/$name.csv" --report "$d/$name.html" >"$d/$name.stdout" 2>&1
  echo "exit $?" >>"$d/$name.stdout"
  "$bin" audit "$@" --quiet --json "$d/$name.ndjson" --format ndjson >>"$d/$name.stdout" 2>&1
  [[ "${QUICK:-0}" == 1 ]] && return
  "$bin" audit "$@" --quiet --lang de --csv "$d/$name.de.csv" --report "$d/$name.de.html" >>"$d/$name.stdout" 2>&1
  "$bin" audit "$@" --quiet >"$d/$name.summary" 2>&1
}

compare() {  # compare NAME ARGS...
  local name="$1"; shift
  run baseline "$name" "$@"
  run build "$name" "$@"
  local kind line="$name:"
  for kind in json ndjson csv html de.csv de.html summary stdout; do
    if [[ ! -e "$OUT/baseline/$name.$kind" && ! -e "$OUT/build/$name.$kind" ]]; then continue; fi
    if cmp -s "$OUT/baseline/$name.$kind" "$OUT/build/$name.$kind"; then
      line+=" $kind=same"
    else
      line+=" $kind=DIFFERENT"; differ=1
    fi
  done
  echo "$line"
  rm -f "$OUT"/baseline/"$name".* "$OUT"/build/"$name".*
}

compare sample --sample
for f in tests/fixtures/xlsx/*.xlsx; do compare "fixture-$(basename "$f" .xlsx)" "$f"; done
staff=()
[[ -s "$DATA/s5k.csv" ]] && staff=(--staff "$DATA/s5k.csv")
slow() { [[ "$1" == deg-long-names.csv || "$1" == deg-numbered-* ]]; }
for f in "$DATA"/*.csv "$DATA"/*.xlsx; do
  [[ -e "$f" ]] || continue
  base="$(basename "$f")"
  [[ "$base" == s5k.csv ]] && continue
  slow "$base" && continue
  compare "$base" "$f" "${staff[@]}"
  # Without the employee list too, where that is quick (the summary's wording differs).
  (( $(stat -c %s "$f") < 2000000 )) && compare "$base-alone" "$f"
done
# The sets of long and numbered names take minutes an audit: their English and ndjson outputs only,
# and last.
for f in "$DATA"/*.csv; do
  base="$(basename "$f")"
  slow "$base" && QUICK=1 compare "$base" "$f" "${staff[@]}"
done
[[ $differ == 0 ]] && echo "all outputs the same" || echo "SOME OUTPUTS DIFFER"
exit $differ
