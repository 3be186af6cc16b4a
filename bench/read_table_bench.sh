#!/usr/bin/env bash
# readTable of a big workbook through `corvanel read`: wall time, CPU time and peak memory of
# several runs (GNU time), and, side by side, openpyxl's read-only mode on the same file as the
# baseline. Usage: bench/read_table_bench.sh BUILD_DIR [WORKBOOK] [RUNS]
# Without WORKBOOK, bench/make_big_xlsx.py writes the 200,000-record one into BUILD_DIR.
set -euo pipefail
build=${1:?build directory}
book=${2:-$build/vendors-200k.xlsx}
runs=${3:-3}
py=/usr/bin/python3; [ -x "$py" ] || py=python3  # the Debian interpreter has python3-openpyxl
[ -f "$book" ] || "$py" "$(dirname "$0")/make_big_xlsx.py" "$book"
report() { grep -E "Elapsed|Maximum resident|User time|System time" | sed 's/^\t//' | tr '\n' ';'; echo; }
for i in $(seq "$runs"); do
  echo -n "corvanel read: "
  /usr/bin/time -v "$build/cli/corvanel" read "$book" 2>&1 >/dev/null | report
done
echo -n "openpyxl read-only (baseline): "
/usr/bin/time -v "$py" -c '
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))
print(n, file=sys.stderr)
' "$book" 2>&1 | report
