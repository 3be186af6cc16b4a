#!/usr/bin/env bash
# The Windows command line against the Linux one: every case runs both programs on the same inputs
# with the same arguments, the Windows one under Wine in a throw-away prefix, and compares standard
# output, standard error, the exit code and every file written, byte for byte. Windows-only forms
# (drive letters, backslashes) are compared with the Linux run of the same files. Usage:
#
#   cli_wine_check.sh LINUX_CORVANEL WINDOWS_CORVANEL_EXE
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1 || true

# Inputs: the test fixtures, generated masters (realistic with an employee list, one shared bank
# account), other encodings and delimiters, non-ASCII and spaced file names.
inputs=$work/inputs
mkdir -p "$inputs/sub" "$inputs/folder"
cp "$repo"/tests/fixtures/xlsx/*.xlsx "$inputs/"
python3 "$repo/bench/gen_vendors.py" vendors --rows 3000 --out "$inputs/vendors.csv"
python3 "$repo/bench/gen_vendors.py" staff --rows 200 --vendors-rows 3000 --out "$inputs/staff.csv"
python3 "$repo/bench/gen_vendors.py" vendors --rows 400 --kind one-bank --out "$inputs/one-bank.csv"
/usr/bin/python3 "$repo/bench/gen_vendors.py" xlsx --csv "$inputs/vendors.csv" --out "$inputs/vendors.xlsx"
head -300 "$inputs/vendors.csv" >"$inputs/sub/small.csv"
cp "$inputs/sub/small.csv" "$inputs/Lieferanten_Ü.csv"
cp "$inputs/sub/small.csv" "$inputs/供应商 列表.csv"
iconv -f UTF-8 -t UTF-16 "$inputs/sub/small.csv" >"$inputs/utf16.csv"
printf 'Name;USt-IdNr;IBAN\nM\xfcller GmbH;DE123;DE89 3704\nMueller GmbH;DE123;DE89 3704\n' >"$inputs/cp1252.csv"
tr ',' '|' <"$inputs/sub/small.csv" >"$inputs/pipes.txt"
printf 'not a workbook\n' >"$inputs/broken.xlsx"
truncate -s 21M "$inputs/big.csv"
printf 'old\n' >"$inputs/existing.csv"
printf 'old\n' >"$inputs/existing.html"
# A review file as the desktop program leaves it, in a folder whose name needs percent-encoding in
# the URI the read-only open takes: two decisions, one of them changed since.
mkdir -p "$inputs/Prüfung 1"
sqlite3 "$inputs/Prüfung 1/reviews.sqlite" "
  CREATE TABLE decision (vendor TEXT NOT NULL, kind TEXT NOT NULL, subject TEXT NOT NULL,
    fingerprint INTEGER NOT NULL, status INTEGER NOT NULL, note TEXT NOT NULL, user TEXT NOT NULL,
    time_ms INTEGER NOT NULL, PRIMARY KEY (vendor, kind, subject)) WITHOUT ROWID;
  CREATE TABLE history (id INTEGER PRIMARY KEY, vendor TEXT NOT NULL, kind TEXT NOT NULL,
    subject TEXT NOT NULL, fingerprint INTEGER NOT NULL, status INTEGER NOT NULL, note TEXT NOT NULL,
    user TEXT NOT NULL, time_ms INTEGER NOT NULL);
  INSERT INTO decision VALUES ('V-001', 'lookalike', 'V-003', 1, 2, 'Same owner, checked', 'ana', 1766050000000);
  INSERT INTO decision VALUES ('V-003', 'shared-tax', '', 1, 1, 'Ü: ask the bank', 'bo', 1766050100000);
  INSERT INTO history VALUES (1, 'V-001', 'lookalike', 'V-003', 1, 2, 'Same owner, checked', 'ana', 1766050000000);
  INSERT INTO history VALUES (2, 'V-003', 'shared-tax', '', 1, 1, 'Ü: ask the bank', 'bo', 1766050100000);
  PRAGMA application_id = 1129469522;
  PRAGMA user_version = 1;"

failures=0
checked=0
# run_case NAME [ARGS...]: both programs in copies of the inputs; "<FILE" as the first argument feeds
# FILE on standard input. Compares everything they wrote.
run_case() {
  local name=$1
  shift
  local stdin=
  if [[ ${1:-} == \<* ]]; then
    stdin=${1#<}
    shift
  fi
  run_pair "$name" "$stdin" "$*" "$@" -- "$@"
}

# run_pair NAME STDIN SHOWN LINUX_ARGS... -- WINDOWS_ARGS...
run_pair() {
  local name=$1 stdin=$2 shown=$3
  shift 3
  local largs=() wargs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do largs+=("$1"); shift; done
  shift
  wargs=("$@")
  local l=$work/l/$name w=$work/w/$name
  rm -rf "$l" "$w"
  mkdir -p "$work/l" "$work/w"
  cp -r "$inputs" "$l"
  cp -r "$inputs" "$w"
  local lrc=0 wrc=0
  local lin=/dev/null win=/dev/null
  [ -n "$stdin" ] && lin=$l/$stdin && win=$w/$stdin
  (cd "$l" && "$linux" "${largs[@]}" <"$lin" >"$l/.stdout" 2>"$l/.stderr") || lrc=$?
  (cd "$w" && wine "$windows" "${wargs[@]}" <"$win" >"$w/.stdout" 2>"$w/.stderr") || wrc=$?
  echo "$lrc" >"$l/.exit"
  echo "$wrc" >"$w/.exit"
  checked=$((checked + 1))
  if diff -r -q "$l" "$w" >"$work/diff" 2>&1; then
    printf '  same   %-22s exit %s  %s\n' "$name" "$lrc" "$shown"
  else
    failures=$((failures + 1))
    printf '  DIFFER %-22s %s\n' "$name" "$shown"
    sed 's/^/         /' "$work/diff" | head -5
    for f in .stderr .exit; do cmp -s "$l/$f" "$w/$f" || { echo "         linux $f:"; head -c 400 "$l/$f"; echo "         windows $f:"; head -c 400 "$w/$f"; }; done
  fi
}

echo "Windows command line under Wine against Linux:"
run_case help --help
run_case version --version
run_case audit-help audit --help
for x in "$inputs"/*.xlsx; do
  b=$(basename "$x" .xlsx)
  [ "$b" = broken ] || [ "$b" = vendors ] && continue
  run_case "read-$b" read "$b.xlsx" --json "out-$b.json"
done
run_case read-table read sub/small.csv
run_case read-utf16 read utf16.csv --json out.json
run_case read-cp1252 read cp1252.csv --json out.json
run_case read-pipes read pipes.txt --delimiter '|' --json out.json
run_case sample-json audit --sample --json -
run_case sample-ndjson audit --sample --json out.ndjson --format ndjson
run_case sample-outputs audit --sample --csv out.csv --report out.html --json out.json
run_case sample-de audit --sample --lang de --csv out.csv --report out.html
run_case sample-ar audit --sample --lang ar --csv out.csv --report out.html
run_case summary audit vendors.csv --staff staff.csv
run_case audit-all audit vendors.csv --staff staff.csv --json out.json --csv out.csv --report out.html
run_case audit-ndjson audit vendors.csv --staff staff.csv --json out.ndjson --format ndjson
run_case audit-baseline audit vendors.csv --staff staff.csv --json new.ndjson --format ndjson --baseline sub/../vendors.csv
run_case audit-xlsx audit vendors.xlsx --staff staff.csv --json out.json --csv out.csv
run_case audit-de audit vendors.csv --staff staff.csv --lang de --report out.html --csv out.csv
run_case audit-ar audit vendors.csv --staff staff.csv --lang ar --report out.html --csv out.csv
run_case one-bank audit one-bank.csv --json out.json --report out.html
run_case columns audit cp1252.csv --column tax=USt-IdNr --column bank=IBAN --json -
run_case non-ascii audit Lieferanten_Ü.csv --json out-Ü.json --csv "供应商 out.csv"
run_case spaced-cjk audit "供应商 列表.csv" --report "报告 Ü.html"
run_case stdin "<vendors.csv" audit - --json - --format ndjson
run_case stdin-staff "<staff.csv" audit sub/small.csv --staff - --csv -
run_case replace audit sub/small.csv --csv existing.csv --report existing.html
# Windows forms of the same paths: backslashes, and a drive-letter path to the same files.
run_pair backslashes "" "audit sub\\small.csv --csv sub\\out.csv" audit sub/small.csv --csv sub/out.csv -- \
  audit 'sub\small.csv' --csv 'sub\out.csv'
drive=$(winepath -w "$work/w/drive-letter" 2>/dev/null)
run_pair drive-letter "" "audit Z:\\...\\small.csv --json Z:\\...\\out.json" audit "$work/l/drive-letter/sub/small.csv" \
  --json "$work/l/drive-letter/out.json" -- audit "$drive\\sub\\small.csv" --json "$drive\\out.json"
# Errors: the same line on standard error and the same exit code.
run_case missing audit missing.csv --json out.json
run_case usage audit vendors.csv --jsn out.json
run_case bad-delimiter read sub/small.csv --delimiter ab
run_case folder-input read folder
run_case broken-xlsx audit broken.xlsx
run_case too-large read big.csv
run_case no-folder audit sub/small.csv --json nowhere/out.json
run_case folder-output audit sub/small.csv --csv folder
run_case fail-on audit vendors.csv --staff staff.csv --fail-on high --json out.json
run_case same-output audit sub/small.csv --json sub/small.csv
# Review files are only read: the decisions and their history, and an audit that applies them.
run_case reviews-csv reviews "Prüfung 1/reviews.sqlite" --csv out.csv
run_case audit-reviews audit --sample --reviews "Prüfung 1/reviews.sqlite" --json out.json --csv out.csv
run_case reviews-missing reviews "Prüfung 1/none.sqlite" --csv out.csv

# A save that fails half-way (a disk that fills up) leaves the existing file as it was and no
# temporary file beside it. Each side gets a 64 KiB file system in a mount namespace of its own (the
# Wine side with its own wineserver, which is what opens files).
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  wineserver -k 2>/dev/null || true
  for side in l w; do
    dir=$work/$side/disk-full
    rm -rf "$dir"
    cp -r "$inputs" "$dir"
    mkdir -p "$dir/full"
    if [ $side = l ]; then program=("$linux"); else program=(wine "$windows"); fi
    (cd "$dir" && unshare -m bash -c '
      set -u
      mount -t tmpfs -o size=64k tmpfs full
      printf "old report\n" >full/report.html
      rc=0
      "$@" audit vendors.csv --staff staff.csv --report full/report.html >.stdout 2>.stderr || rc=$?
      echo $rc >.exit
      ls -a full >.listing
      cp full/report.html .kept
      wineserver -k 2>/dev/null || true
      umount full' _ "${program[@]}" 2>/dev/null) || true
    rmdir "$dir/full"
  done
  checked=$((checked + 1))
  if diff -r -q "$work/l/disk-full" "$work/w/disk-full" >/dev/null && grep -qx 'old report' "$work/w/disk-full/.kept" \
     && [ "$(cat "$work/w/disk-full/.exit")" = 1 ]; then
    printf '  same   %-22s exit 1  %s\n' disk-full "$(cat "$work/w/disk-full/.stderr")"
  else
    failures=$((failures + 1))
    echo "  DIFFER disk-full"
    for f in .stderr .exit .listing .kept; do
      echo "    linux $f: $(head -c 300 "$work/l/disk-full/$f")"
      echo "    windows $f: $(head -c 300 "$work/w/disk-full/$f")"
    done
  fi
fi

echo "$checked cases, $failures differ"
[ "$failures" -eq 0 ]
