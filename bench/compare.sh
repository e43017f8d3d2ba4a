#!/bin/bash
# Side-by-side timing of krevin and of the two usual BLIF-to-code tools on the
# benchmark circuits (benchmarks/sequential): median wall time and peak memory of several runs.
#
#   bench/compare.sh [-n RUNS] [-k KREVIN] [-l LEVELS] [-t SECONDS] [-s SAVE_DIR] [-c CHECK_DIR] [circuit.blif ...]
#
# -l is the comma list of the levels timed (default 0,1): level 0 runs all ten
# targets, levels 1 and 2 the formula targets; a level-2 run longer than -t
# seconds (default 10) is stopped and reported as such. -s saves every krevin
# output; -c compares the outputs with a saved set and reports every file that
# differs (outputs must stay byte-identical across optimisations). With -s or
# -c, each level above 0 also gets one untimed run of all ten targets, so that
# the node arrays written after the covers of that level are saved and checked.
# Needs the set-up of the README plus scripts/install-deps.sh --bench.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=5
krevin="$here/build/krevin"
levels="0,1"
limit=10
save=""
check=""
while getopts "n:k:l:t:s:c:" o; do
  case $o in
    n) runs=$OPTARG ;;
    k) krevin=$OPTARG ;;
    l) levels=$OPTARG ;;
    t) limit=$OPTARG ;;
    s) save=$OPTARG ;;
    c) check=$OPTARG ;;
    *) sed -n '2,15p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then set -- "$here"/../benchmarks/sequential/*.blif; fi
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin (run scripts/build.sh)" >&2; exit 2; }
have_abc=$(command -v berkeley-abc || true)
have_yosys=$(command -v yosys || true)
want() { case ",$levels," in *",$1,"*) return 0 ;; *) return 1 ;; esac; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "seconds peak_KiB" medians of $runs runs of the command, run in
# $work/run; "stopped 0" when a run went past $stop seconds (no limit when empty).
stop=""
measure() {
  local i
  : >"$work/times"
  for i in $(seq "$runs"); do
    rm -rf "$work/run" && mkdir -p "$work/run" && cp "$blif" "$work/run/$base.blif"
    if [ -n "$stop" ]; then
      (cd "$work/run" && /usr/bin/time -f "%e %M %x" -o "$work/time" timeout "$stop" "$@" >/dev/null 2>&1)
    else
      (cd "$work/run" && /usr/bin/time -f "%e %M %x" -o "$work/time" "$@" >/dev/null 2>&1)
    fi
    if [ -n "$stop" ] && [ "$(tail -1 "$work/time" | cut -d' ' -f3)" = 124 ]; then
      echo "stopped 0"
      return
    fi
    tail -1 "$work/time" >>"$work/times"
  done
  local k=$(((runs + 1) / 2))
  echo "$(cut -d' ' -f1 "$work/times" | sort -g | sed -n "${k}p") $(cut -d' ' -f2 "$work/times" | sort -g | sed -n "${k}p")"
}

# One untimed run of all ten targets at a level, its outputs kept under $1.
keep_all_targets() {
  rm -rf "$work/run" && mkdir -p "$work/run" && cp "$blif" "$work/run/$base.blif"
  if (cd "$work/run" && timeout "$2" "$krevin" "$base" $all_targets "-O$3" >/dev/null 2>&1); then
    mkdir -p "$1" && cp "$work/run/"* "$1/"
  fi
}

all_targets="-bac -lustre -esterel -mi -c -cs -vhdl -systemc -doc -latex"
all_o0="$all_targets -O0"
formula_o1="-doc -lustre -esterel -mi -systemc -latex -O1"
formula_o2="-doc -lustre -esterel -mi -systemc -latex -O2"
diffs=0
stopped=""

printf "%-10s %9s %9s %9s %9s %9s %9s %9s %8s %8s\n" circuit "O0 s" "O0 MiB" "O1 s" "O2 s" "abc s" "abc MiB" "yosys s" "k/abc" "k/yosys"
tot_k=0 tot_a=0 tot_y=0
for blif in "$@"; do
  base=$(basename "$blif" .blif)
  k0=0 km0=0 k1=- k2=-
  if want 0; then
    read -r k0 km0 < <(measure "$krevin" "$base" $all_o0)
    if [ -n "$save$check" ]; then
      mkdir -p "$work/out/$base/O0"
      cp "$work/run/"* "$work/out/$base/O0/"
    fi
  fi
  if want 1; then
    read -r k1 _ < <(measure "$krevin" "$base" $formula_o1)
    if [ -n "$save$check" ]; then keep_all_targets "$work/out/$base/O1" 600 1; fi
  fi
  if want 2; then
    stop=$limit
    read -r k2 _ < <(measure "$krevin" "$base" $formula_o2)
    stop=""
    if [ "$k2" = stopped ]; then
      k2=">$limit"
      stopped="$stopped $base"
    elif [ -n "$save$check" ]; then
      keep_all_targets "$work/out/$base/O2" $((limit * 4)) 2
    fi
  fi
  a=0 am=0 y=0 ym=0
  if [ -n "$have_abc" ]; then
    read -r a am < <(measure berkeley-abc -c "read_blif $base.blif; write_verilog out.v")
  fi
  if [ -n "$have_yosys" ]; then
    read -r y ym < <(measure yosys -q -p "read_blif $base.blif; write_verilog out.v")
  fi
  if [ -n "$save" ] && [ -d "$work/out/$base" ]; then mkdir -p "$save/$base" && cp -r "$work/out/$base/"* "$save/$base/"; fi
  if [ -n "$check" ] && [ -d "$work/out/$base" ]; then
    # Only the level sets present on both sides are compared.
    for d in "$work/out/$base"/*; do
      l=$(basename "$d")
      [ -d "$check/$base/$l" ] || continue
      if ! diff -r -x '*.log' "$check/$base/$l" "$d" >/dev/null; then
        echo "OUTPUT CHANGED: $base $l" >&2
        diffs=$((diffs + 1))
      fi
    done
  fi
  awk -v c="$base" -v k0="$k0" -v km0="$km0" -v k1="$k1" -v k2="$k2" -v a="$a" -v am="$am" -v y="$y" 'BEGIN {
    ra = (a > 0 && k0 > 0) ? sprintf("%.2f", k0 / a) : "-"; ry = (y > 0 && k0 > 0) ? sprintf("%.2f", k0 / y) : "-";
    printf "%-10s %9.2f %9.1f %9s %9s %9.2f %9.1f %9.2f %8s %8s\n", c, k0, km0 / 1024, k1, k2, a, am / 1024, y, ra, ry }'
  tot_k=$(awk -v s="$tot_k" -v x="$k0" 'BEGIN { print s + x }')
  tot_a=$(awk -v s="$tot_a" -v x="$a" 'BEGIN { print s + x }')
  tot_y=$(awk -v s="$tot_y" -v x="$y" 'BEGIN { print s + x }')
done
awk -v k="$tot_k" -v a="$tot_a" -v y="$tot_y" 'BEGIN {
  printf "%-10s %9.2f %9s %9s %9s %9.2f %9s %9.2f %8s %8s\n", "total", k, "", "", "", a, "", y,
    (a > 0 && k > 0) ? sprintf("%.2f", k / a) : "-", (y > 0 && k > 0) ? sprintf("%.2f", k / y) : "-" }'
[ -z "$stopped" ] || echo "-O2 stopped after ${limit} s:$stopped"
[ "$diffs" -eq 0 ] || { echo "$diffs output set(s) changed" >&2; exit 1; }
