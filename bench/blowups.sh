#!/bin/bash
# The circuits whose covers or diagrams blow up: median wall time and peak
# memory of krevin per target and level, beside ABC reading and writing the
# same file (read_blif; write_verilog).
#
#   bench/blowups.sh [-n RUNS] [-k KREVIN] [-l LEVELS] [-T TARGETS] [-t SECONDS] [circuit.blif ...]
#
# Defaults: 3 runs, build/krevin, levels 0,1,2,3, targets "none c vhdl doc
# lustre esterel mi systemc latex" (none: reading and building only), 60 s
# per run (a run stopped there shows as "timeout"; its later runs are
# skipped), the circuits of benchmarks/hard plus a generated one: a .names
# row of 5,000 literals (inputs i0 ... i4999). Level 0 only for none, c and
# vhdl (their output does not depend on the level). A run ended by a limit
# message shows its exit code after the time. Needs /usr/bin/time and,
# for the ABC column, berkeley-abc.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=3
krevin="$here/build/krevin"
levels="0,1,2,3"
targets="none c vhdl doc lustre esterel mi systemc latex"
limit=60
while getopts "n:k:l:T:t:" o; do
  case $o in
    n) runs=$OPTARG ;;
    k) krevin=$OPTARG ;;
    l) levels=$OPTARG ;;
    T) targets=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -eq 0 ]; then
  wide="$work/wide5000.blif"
  {
    echo ".model wide5000"
    printf '.inputs'; for i in $(seq 0 4999); do printf ' i%d' "$i"; done; echo
    echo ".outputs o"
    printf '.names'; for i in $(seq 0 4999); do printf ' i%d' "$i"; done; echo " o"
    printf '1%.0s' $(seq 1 5000); echo " 1"
    echo ".end"
  } >"$wide"
  set -- "$here"/benchmarks/hard/*.blif "$wide"
fi

# median of the numbers on standard input
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print a[int((NR + 1) / 2)]}'; }

# one_case DIR BASE ARGS...: "seconds KB [exit code]" medians over the runs
one_case() {
  local dir=$1 base=$2; shift 2
  local times=() mems=() code=0 r s m
  for r in $(seq 1 "$runs"); do
    (cd "$dir" && /usr/bin/time -f "%e %M %x" -o "$work/t" timeout "$limit" "$krevin" "$base" "$@" \
      >/dev/null 2>/dev/null)
    read -r s m code < <(tail -1 "$work/t")
    if [ "$code" = 124 ]; then echo "timeout (${limit} s)"; return; fi
    times+=("$s"); mems+=("$m")
  done
  s=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median)
  if [ "$code" = 0 ]; then echo "$s s $m KB"; else echo "$s s $m KB exit $code"; fi
}

printf '%-12s %-8s %-6s %s\n' circuit target level "krevin (median: wall, peak memory)"
for f in "$@"; do
  base=$(basename "$f" .blif)
  dir="$work/$base"; mkdir -p "$dir"; cp "$f" "$dir/"
  if command -v berkeley-abc >/dev/null; then
    abc=()
    for r in $(seq 1 "$runs"); do
      (cd "$dir" && /usr/bin/time -f "%e %M" -o "$work/t" timeout "$limit" berkeley-abc -c \
        "read_blif $base.blif; write_verilog abc_out.v" >/dev/null 2>&1)
      abc+=("$(tail -1 "$work/t")")
    done
    printf '%-12s %-8s %-6s %s\n' "$base" "ABC" "-" \
      "$(printf '%s\n' "${abc[@]}" | awk '{print $1}' | median) s $(printf '%s\n' "${abc[@]}" | awk '{print $2}' | median) KB"
  fi
  for t in $targets; do
    for l in ${levels//,/ }; do
      case $t in none | c | vhdl) [ "$l" = 0 ] || continue ;; esac
      args=()
      [ "$t" = none ] || args+=("-$t")
      printf '%-12s %-8s %-6s %s\n' "$base" "$t" "-O$l" "$(one_case "$dir" "$base" "${args[@]}" "-O$l")"
    done
  done
done
