#!/bin/bash
# Side-by-side timing of krevin and of the two usual BLIF-to-code tools on the
# shared benchmark circuits: median wall time and peak memory of several runs.
#
#   bench/compare.sh [-n RUNS] [-k KREVIN] [-s SAVE_DIR] [-c CHECK_DIR] [circuit.blif ...]
#
# -s saves every krevin output; -c compares the outputs with a saved set and
# reports every file that differs (outputs must stay byte-identical across
# optimisations). Needs the set-up of the README plus scripts/install-deps.sh --bench.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=5
krevin="$here/build/krevin"
save=""
check=""
while getopts "n:k:s:c:" o; do
  case $o in
    n) runs=$OPTARG ;;
    k) krevin=$OPTARG ;;
    s) save=$OPTARG ;;
    c) check=$OPTARG ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then set -- "$here"/../shared/benchmarks/*.blif; fi
krevin=$(readlink -f "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin (run scripts/build.sh)" >&2; exit 2; }
have_abc=$(command -v berkeley-abc || true)
have_yosys=$(command -v yosys || true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "seconds peak_KiB" medians of $runs runs of the command, run in $work/run.
measure() {
  local i
  : >"$work/times"
  for i in $(seq "$runs"); do
    rm -rf "$work/run" && mkdir -p "$work/run" && cp "$blif" "$work/run/$base.blif"
    (cd "$work/run" && /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1)
    tail -1 "$work/time" >>"$work/times"
  done
  local k=$(((runs + 1) / 2))
  echo "$(cut -d' ' -f1 "$work/times" | sort -g | sed -n "${k}p") $(cut -d' ' -f2 "$work/times" | sort -g | sed -n "${k}p")"
}

all_o0="-bac -lustre -esterel -mi -c -cs -vhdl -systemc -doc -latex -O0"
formula_o1="-doc -lustre -esterel -mi -systemc -latex -O1"
diffs=0

printf "%-10s %9s %9s %9s %9s %9s %9s %8s %8s\n" circuit "O0 s" "O0 MiB" "O1 s" "abc s" "abc MiB" "yosys s" "k/abc" "k/yosys"
tot_k=0 tot_a=0 tot_y=0
for blif in "$@"; do
  base=$(basename "$blif" .blif)
  read -r k0 km0 < <(measure "$krevin" "$base" $all_o0)
  if [ -n "$save$check" ]; then
    mkdir -p "$work/out/$base/O0" "$work/out/$base/O1"
    cp "$work/run/"* "$work/out/$base/O0/"
  fi
  read -r k1 km1 < <(measure "$krevin" "$base" $formula_o1)
  if [ -n "$save$check" ]; then cp "$work/run/"* "$work/out/$base/O1/"; fi
  a=0 am=0 y=0 ym=0
  if [ -n "$have_abc" ]; then
    read -r a am < <(measure berkeley-abc -c "read_blif $base.blif; write_verilog out.v")
  fi
  if [ -n "$have_yosys" ]; then
    read -r y ym < <(measure yosys -q -p "read_blif $base.blif; write_verilog out.v")
  fi
  if [ -n "$save" ]; then mkdir -p "$save/$base" && cp -r "$work/out/$base/"* "$save/$base/"; fi
  if [ -n "$check" ]; then
    if ! diff -r -x '*.log' "$check/$base" "$work/out/$base" >/dev/null; then
      echo "OUTPUT CHANGED: $base" >&2
      diffs=$((diffs + 1))
    fi
  fi
  awk -v c="$base" -v k0="$k0" -v km0="$km0" -v k1="$k1" -v a="$a" -v am="$am" -v y="$y" 'BEGIN {
    ra = (a > 0) ? sprintf("%.2f", k0 / a) : "-"; ry = (y > 0) ? sprintf("%.2f", k0 / y) : "-";
    printf "%-10s %9.2f %9.1f %9.2f %9.2f %9.1f %9.2f %8s %8s\n", c, k0, km0 / 1024, k1, a, am / 1024, y, ra, ry }'
  tot_k=$(awk -v s="$tot_k" -v x="$k0" 'BEGIN { print s + x }')
  tot_a=$(awk -v s="$tot_a" -v x="$a" 'BEGIN { print s + x }')
  tot_y=$(awk -v s="$tot_y" -v x="$y" 'BEGIN { print s + x }')
done
awk -v k="$tot_k" -v a="$tot_a" -v y="$tot_y" 'BEGIN {
  printf "%-10s %9.2f %9s %9s %9.2f %9s %9.2f %8s %8s\n", "total", k, "", "", a, "", y,
    (a > 0) ? sprintf("%.2f", k / a) : "-", (y > 0) ? sprintf("%.2f", k / y) : "-" }'
[ "$diffs" -eq 0 ] || { echo "$diffs circuit(s) with changed output" >&2; exit 1; }
