#!/bin/bash
# The variable order of the diagrams: median wall time and peak memory of
# krevin reading a model and building its diagrams (no target), beside ABC
# reading the same file and writing it back (read_blif; strash; write_blif),
# on models whose declared order is poor and on the hard circuits.
#
#   bench/order.sh [-n RUNS] [-k KREVIN] [-t SECONDS] [-m MEGABYTES] [circuit.blif ...]
#
# Defaults: 5 runs, build/krevin, 30 s per run (a run stopped there shows as
# "timeout" and the later runs of that model are skipped), at most 4096 MB of
# address space per run (a run that runs out shows its exit code), and these
# models, generated:
#   pairs64      pi_k pi_{k+64} for k < 64, OR-ed (130 inputs, 2 unread), the
#                literals of each row 64 apart in the declared order
#   pairs64s32   pi_k pi_{k+32} for k < 64 (96 inputs): rows chained in pairs
#   pairs128     pi_k pi_{k+128} for k < 128 (256 inputs)
#   ne32         a != b for two 32-bit words declared a-bits then b-bits, one
#                cover of 64 rows (a_i b_i' and a_i' b_i)
#   eq32         a == b: the same rows with the output value 0
# then benchmarks/hard/*.blif. Needs /usr/bin/time and berkeley-abc.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=5
krevin="$here/build/krevin"
limit=30
megabytes=4096
while getopts "n:k:t:m:" o; do
  case $o in
    n) runs=$OPTARG ;;
    k) krevin=$OPTARG ;;
    t) limit=$OPTARG ;;
    m) megabytes=$OPTARG ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pairs NAME PAIRS STRIDE INPUTS: the OR of pi_k pi_{k+STRIDE}, k < PAIRS
pairs() {
  awk -v name="$1" -v pairs="$2" -v stride="$3" -v n="$4" 'BEGIN {
    w = length(n - 1 "")
    printf ".model %s\n.inputs", name
    for (i = 0; i < n; i++) printf " pi%0*d", w, i
    printf "\n.outputs o\n.names"
    for (i = 0; i < n; i++) printf " pi%0*d", w, i
    print " o"
    for (k = 0; k < pairs; k++) {
      row = ""
      for (i = 0; i < n; i++) row = row (i == k || i == k + stride ? "1" : "-")
      print row " 1"
    }
    print ".end"
  }' >"$work/$1.blif"
}

# words NAME BITS VALUE: a != b (VALUE 1) or a == b (VALUE 0) over two words
words() {
  awk -v name="$1" -v bits="$2" -v value="$3" 'BEGIN {
    printf ".model %s\n.inputs", name
    for (p = 0; p < 2; p++) for (i = 0; i < bits; i++) printf " %s%02d", p ? "b" : "a", i
    printf "\n.outputs o\n.names"
    for (p = 0; p < 2; p++) for (i = 0; i < bits; i++) printf " %s%02d", p ? "b" : "a", i
    print " o"
    for (i = 0; i < bits; i++) for (s = 0; s < 2; s++) {
      row = ""
      for (j = 0; j < 2 * bits; j++) row = row (j == i ? (s ? "1" : "0") : j == bits + i ? (s ? "0" : "1") : "-")
      print row " " value
    }
    print ".end"
  }' >"$work/$1.blif"
}

if [ $# -eq 0 ]; then
  pairs pairs64 64 64 130
  pairs pairs64s32 64 32 96
  pairs pairs128 128 128 256
  words ne32 32 1
  words eq32 32 0
  set -- "$work"/pairs64.blif "$work"/pairs64s32.blif "$work"/pairs128.blif "$work"/ne32.blif "$work"/eq32.blif \
    "$here"/benchmarks/hard/*.blif
fi

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print a[int((NR + 1) / 2)]}'; }

# timed DIR COMMAND...: "seconds KB [exit code]", medians over the runs
timed() {
  local dir=$1; shift
  local times=() mems=() code=0 r s m
  for r in $(seq 1 "$runs"); do
    (cd "$dir" && ulimit -v $((megabytes * 1024)) &&
      /usr/bin/time -f "%e %M %x" -o "$work/t" timeout "$limit" "$@" >/dev/null 2>/dev/null)
    read -r s m code < <(tail -1 "$work/t")
    if [ "$code" = 124 ]; then echo "timeout (${limit} s)"; return; fi
    times+=("$s"); mems+=("$m")
  done
  s=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median)
  if [ "$code" = 0 ]; then echo "$s s $m KB"; else echo "$s s $m KB exit $code"; fi
}

printf '%-12s %-30s %s\n' model "krevin (wall, peak memory)" "ABC (wall, peak memory)"
for f in "$@"; do
  base=$(basename "$f" .blif)
  dir="$work/run-$base"; mkdir -p "$dir"; cp "$f" "$dir/"
  k=$(timed "$dir" "$krevin" "$base")
  a="-"
  if command -v berkeley-abc >/dev/null; then
    a=$(timed "$dir" berkeley-abc -c "read_blif $base.blif; strash; write_blif abc_out.blif")
  fi
  printf '%-12s %-30s %s\n' "$base" "$k" "$a"
done
