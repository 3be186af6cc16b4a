#!/usr/bin/env bash
# Writes the manual page of a program from its own --help and --version texts (help2man), so the page
# and the program never disagree. For corvanel the help of each subcommand becomes a section of its
# own. The page is compressed for installation.
# Usage: make_man.sh PROGRAM PAGE_NAME SUMMARY EXTRA_SECTIONS OUT.gz [SUBCOMMAND...]
set -euo pipefail
program=$1 name=$2 summary=$3 extra=$4 out=$5
shift 5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# help2man names the page after the program file: run it under the installed name.
ln -s "$(realpath "$program")" "$work/$name"

{
  printf '[NAME]\n%s \\- %s\n\n' "$name" "$summary"
  if [ $# -gt 0 ]; then
    printf '[COMMANDS]\n'
    for command in "$@"; do
      # CLI11's layout: a line of description, "Usage:", then "Positionals:" and "Options:" lists
      # whose entries start two spaces in, their explanations further right or on the next line.
      "$work/$name" "$command" --help | awk -v prog="$name" -v command="$command" '
        # roff text: backslashes printed as such, dashes as hyphen-minus signs.
        function esc(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); return s }
        function flush() { if (term != "") { print ".TP"; print "\\fB" esc(term) "\\fR"; print esc(text) }; term = ""; text = "" }
        NR == 1 { printf ".SS \"%s %s\"\n%s\n", prog, command, esc($0); next }
        /^Usage: / { sub(/^Usage: /, ""); print ".PP"; print "Usage: \\fB" esc($0) "\\fR"; next }
        /^[A-Za-z]+:$/ { flush(); print ".PP"; print "\\fI" $0 "\\fR"; next }
        /^  [^ ]/ {
          flush()
          line = substr($0, 3)
          if (match(line, /  +/)) { term = substr(line, 1, RSTART - 1); text = substr(line, RSTART + RLENGTH) }
          else { term = line; text = "" }
          next
        }
        /^ +[^ ]/ { sub(/^ +/, ""); text = (text == "" ? $0 : text " " $0); next }
        END { flush() }'
    done
    printf '\n'
  fi
  cat "$extra"
} >"$work/include.h2m"

help2man --no-info --no-discard-stderr --include="$work/include.h2m" --output="$work/$name.1" "$work/$name"
gzip -9n <"$work/$name.1" >"$out"
