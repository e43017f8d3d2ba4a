#!/bin/bash
# Saved-output comparison: runs a krevin binary over the benchmark circuits
# (sequential, raw, hard), the test fixtures and seeded random models, each
# through every target at levels 0, 1 and 2, and saves or checks every
# file written, the log, standard output, standard error and the exit code.
#
#   bench/same_output.sh save DIR  [-k KREVIN] [-n RANDOM_MODELS] [-t SECONDS] [-j JOBS]
#   bench/same_output.sh check DIR [-k KREVIN] [-t SECONDS] [-j JOBS] [-o KEEP]
#
# save writes DIR (random models included, in DIR/models, made by the test
# tool build/tests/random_blif); check runs the same cases again into a
# scratch folder and lists every case whose outputs differ, then exits 1 if
# any does (-o keeps that scratch folder as KEEP, to look into the
# differences). A run longer than -t seconds (default 20) is stopped and saved as
# "timeout". Defaults: build/krevin, 2000 random models, jobs = cores.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}; dir=${2:-}
[ "$mode" = save ] || [ "$mode" = check ] || { sed -n '2,17p' "$0"; exit 2; }
[ -n "$dir" ] || { sed -n '2,17p' "$0"; exit 2; }
shift 2
krevin="$here/build/krevin"; count=2000; limit=20; jobs=$(nproc); keep=""
while getopts "k:n:t:j:o:" o; do
  case $o in
    k) krevin=$OPTARG ;;
    n) count=$OPTARG ;;
    t) limit=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) keep=$OPTARG ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
mkdir -p "$dir"; dir=$(readlink -f "$dir")

# The list of cases, and the scratch folder of a check, go when the script
# ends, however it ends.
cases=$(mktemp); scratch=""
trap 'rm -rf "$cases" ${scratch:+"$scratch"}' EXIT

if [ "$mode" = save ]; then
  rm -rf "$dir/models" "$dir/out"
  gen="$here/build/tests/random_blif"
  [ -x "$gen" ] || { echo "no $gen (build the target random_blif)" >&2; exit 2; }
  "$gen" "$dir/models" "$count" 1
  out="$dir/out"
else
  if [ -n "$keep" ]; then
    rm -rf "$keep"; mkdir -p "$keep"; out=$(readlink -f "$keep")
  else
    out=$(mktemp -d); scratch=$out
  fi
fi

# One case per line: a name for the saved folder and the model file.
{
  for f in "$here"/benchmarks/sequential/*.blif "$here"/benchmarks/hard/*.blif; do
    echo "circuit-$(basename "$f" .blif) $f"
  done
  for f in "$here"/benchmarks/raw/*/*.blif; do
    echo "raw-$(basename "$(dirname "$f")")-$(basename "$f" .blif) $f"
  done
  for f in "$here"/tests/fixtures/*.blif "$here"/tests/fixtures/fuzz/*.blif "$here"/examples/*.blif; do
    [ -f "$f" ] && echo "fixture-$(basename "$(dirname "$f")")-$(basename "$f" .blif) $f"
  done
  for f in "$dir"/models/*/*.blif; do
    echo "random-$(basename "$(dirname "$f")") $f"
  done
} >"$cases"

one() {  # name file level
  local name=$1 file=$2 level=$3 base work
  base=$(basename "$file" .blif)
  work="$out/$name/O$level"
  mkdir -p "$work"
  cp "$file" "$work/$base.blif"
  (cd "$work" && DISPLAY= timeout "$limit" "$krevin" "$base" -c -cs -vhdl -systemc -lustre -esterel -mi \
     -doc -latex -bac -dot -verilog "-O$level" >stdout.txt 2>stderr.txt; echo $? >exit.txt)
  if [ "$(cat "$work/exit.txt")" = 124 ]; then
    rm -rf "$work"; mkdir -p "$work"; echo timeout >"$work/exit.txt"
  fi
  rm -f "$work/$base.blif"
}
export -f one
export out krevin limit
for level in 0 1 2; do
  awk -v l=$level '{ print $1, $2, l }' "$cases"
done | xargs -P "$jobs" -n 3 bash -c 'one "$0" "$1" "$2"'

n=$(find "$out" -name exit.txt | wc -l)
if [ "$mode" = save ]; then
  echo "saved $n runs in $dir"
  exit 0
fi
differ=$(diff -rq "$dir/out" "$out" | sed -E 's#^(Files|Only in) ##' | grep -oE '(circuit|raw|fixture|random)-[^/ :]+/O[0-9]' | sort -u)
if [ -n "$differ" ]; then
  echo "$differ"
  echo "$(echo "$differ" | wc -l) of $n runs differ"
  exit 1
fi
echo "all $n runs identical"
