#!/bin/bash
# How many combinational circuits the prime-implicant cover (-O2) finishes
# within a time limit, for two krevin binaries side by side. The circuits are
# generated like the small combinational benchmarks of the published sets:
# 6 to 14 inputs, 1 to 8 outputs, each output a cover of 4 to 24 rows of
# which about half the columns are literals. Every run writes the formula
# targets (doc, LUSTRE, ESTEREL, MIRAL, SystemC, LaTeX) at -O2.
#
#   bench/level2_sweep.sh [-n CIRCUITS] [-s SEED] [-t SECONDS] BEFORE AFTER
#
# Defaults: 60 circuits, seed 1, 10 s. Prints one line per circuit (user
# seconds of each binary, "timeout" past the limit, and whether the outputs
# are identical), then the counts finished within the limit.
set -u
count=60; seed=1; limit=10
while getopts "n:s:t:" o; do
  case $o in
    n) count=$OPTARG ;;
    s) seed=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || { sed -n '2,14p' "$0"; exit 2; }
before=$(readlink -f "$1" || echo "$1"); after=$(readlink -f "$2" || echo "$2")
for k in "$before" "$after"; do [ -x "$k" ] || { echo "no krevin at $k" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One circuit per file, c1.blif ... cN.blif.
awk -v n="$count" -v seed="$seed" -v dir="$work" 'BEGIN {
  srand(seed)
  for (c = 1; c <= n; c++) {
    f = dir "/c" c ".blif"
    ins = 6 + int(rand() * 9); outs = 1 + int(rand() * 8)
    print ".model c" c > f
    line = ".inputs"; for (i = 0; i < ins; i++) line = line " x" i; print line > f
    line = ".outputs"; for (o = 0; o < outs; o++) line = line " y" o; print line > f
    for (o = 0; o < outs; o++) {
      line = ".names"; for (i = 0; i < ins; i++) line = line " x" i; print line " y" o > f
      rows = 4 + int(rand() * 21)
      for (r = 0; r < rows; r++) {
        row = ""
        for (i = 0; i < ins; i++) { v = rand(); row = row (v < 0.25 ? "1" : v < 0.5 ? "0" : "-") }
        print row " 1" > f
      }
    }
    print ".end" > f
    close(f)
  }
}'

run() {  # binary circuit folder: prints user seconds or "timeout"
  mkdir -p "$3"; cp "$work/$2.blif" "$3/"
  (cd "$3" && /usr/bin/time -f "%U" -o time.txt timeout "$limit" "$1" "$2" -O2 -doc -lustre -esterel -mi \
     -systemc -latex >/dev/null 2>&1; echo $? >exit.txt)
  if [ "$(cat "$3/exit.txt")" = 124 ]; then echo timeout; else tail -1 "$3/time.txt"; fi
}

done_before=0; done_after=0
printf "%-6s %10s %10s %s\n" circuit before after outputs
for c in $(seq 1 "$count"); do
  b=$(run "$before" "c$c" "$work/b$c"); a=$(run "$after" "c$c" "$work/a$c")
  rm -f "$work/b$c/time.txt" "$work/a$c/time.txt"
  same=identical
  diff -rq "$work/b$c" "$work/a$c" >/dev/null || same=DIFFERENT
  [ "$b" != timeout ] && done_before=$((done_before + 1))
  [ "$a" != timeout ] && done_after=$((done_after + 1))
  printf "%-6s %10s %10s %s\n" "c$c" "$b" "$a" "$same"
  rm -rf "$work/b$c" "$work/a$c"
done
echo "finished within ${limit} s: before $done_before of $count, after $done_after of $count"
