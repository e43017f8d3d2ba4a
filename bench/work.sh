#!/bin/sh
# Growth with model size, counted rather than timed: on the models of
# bench/scale.sh, krevin writing all ten targets at level 0 and ABC reading
# the same BLIF and writing Verilog each run once under cachegrind, which
# counts the instructions and simulates the caches. Prints, per scale and for
# each tool, the instructions, the first-level and last-level data cache
# misses, and the growth of each from the previous scale. The counts do not
# move with the machine's load: the instructions say whether the work grows
# as the text does, and the last-level misses how much more of it goes to
# memory once the model no longer fits the cache.
#
#   sh bench/work.sh [-k KREVIN] [-c CIRCUIT] [-s "10 100"] [-l BYTES] [-d DIR]
#
# Defaults: build/krevin, the circuit of bench/scale.sh, scales 10 and 100,
# a last-level cache of 32 MiB (-l sets another size, a power of two up to
# 1 GiB: with 1 GiB every model fits, and only the first touch of each line
# misses), a temporary directory (DIR keeps the models, the outputs and the
# cachegrind files). The runs go in parallel, one per scale and tool; the
# 100-copy model takes about 10 minutes, ABC being the longer.
# Needs valgrind and berkeley-abc (scripts/install-deps.sh --bench).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
krevin="$here/build/krevin"
circuit=""
scales="10 100"; last_level=$((32 << 20)); dir=""
while getopts "k:c:s:l:d:" o; do
  case $o in
    k) krevin=$OPTARG ;;
    c) circuit=$OPTARG ;;
    s) scales=$OPTARG ;;
    l) last_level=$OPTARG ;;
    d) dir=$OPTARG ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "no valgrind" >&2; exit 2; }
command -v berkeley-abc >/dev/null || { echo "no berkeley-abc" >&2; exit 2; }
if [ -z "$dir" ]; then
  dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fi
mkdir -p "$dir"; dir=$(readlink -f "$dir")

# The same models as the timed benchmark.
sh "$here/bench/scale.sh" -m -d "$dir" -s "$scales" ${circuit:+-c "$circuit"} >/dev/null

# One run of tool $1 (k or a) at scale $2 under cachegrind, in its own folder.
counted() {
  work="$dir/$1$2"; rm -rf "$work"; mkdir -p "$work"
  cp "$dir/scaled$2.blif" "$work/m.blif"
  cd "$work"
  if [ "$1" = k ]; then set -- "$krevin" m -O0 -c -cs -vhdl -systemc -lustre -esterel -mi -doc -latex -bac
  else set -- berkeley-abc -c "read_blif m.blif; write_verilog abc.v"; fi
  valgrind --tool=cachegrind --cache-sim=yes --LL="$last_level,16,64" \
    --cachegrind-out-file="$work/counts" "$@" >/dev/null 2>"$work/valgrind.log"
}

pids=""
for s in $scales; do
  for t in k a; do
    counted "$t" "$s" &
    pids="$pids $!"
  done
done
failed=0
for p in $pids; do wait "$p" || failed=1; done
[ "$failed" = 0 ] || { echo "a counted run failed; see $dir/*/valgrind.log" >&2; exit 1; }

# Instructions, first-level and last-level data misses of one run, from the
# totals line of its cachegrind file.
totals() {
  awk '/^events:/ { for (i = 2; i <= NF; i++) at[$i] = i - 1 }
       /^summary:/ { print $(at["Ir"] + 1), $(at["D1mr"] + 1) + $(at["D1mw"] + 1), $(at["DLmr"] + 1) + $(at["DLmw"] + 1) }' "$1"
}

printf "last-level cache: %d MiB\n" $((last_level >> 20))
printf "%-6s %-7s %16s %14s %14s %10s %10s %10s\n" scale tool instructions "D1 misses" "LL misses" \
  "growth I" "D1" "LL"
for t in k a; do
  previous=""
  for s in $scales; do
    set -- $(totals "$dir/$t$s/counts")
    name=krevin; [ "$t" = a ] && name=ABC
    awk -v s="${s}x" -v n="$name" -v i="$1" -v d="$2" -v l="$3" -v p="$previous" 'BEGIN {
      split(p, q, " ")
      gi = gd = gl = "-"
      if (p != "") { gi = sprintf("%.2f", i / q[1]); gd = sprintf("%.2f", d / q[2]); gl = sprintf("%.2f", l / q[3]) }
      printf "%-6s %-7s %16.0f %14.0f %14.0f %10s %10s %10s\n", s, n, i, d, l, gi, gd, gl }'
    previous="$1 $2 $3"
  done
done
