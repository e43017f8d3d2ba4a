#!/bin/bash
# The circuits whose covers or diagrams blow up: per target and level, how
# each run ends (finished, stopped early by a limit message, or other: a
# timeout, a crash, an exit without the message), its median wall time and
# peak memory, beside ABC reading and writing the same file (read_blif;
# write_verilog).
#
#   bench/blowups.sh [-n RUNS] [-k KREVIN] [-l LEVELS] [-T TARGETS] [-t SECONDS] [-m KB] [circuit.blif ...]
#
# Defaults: 3 runs, build/krevin, levels 0,1,2,3, targets "none c vhdl doc
# lustre esterel mi systemc latex" (none: reading and building only), 60 s
# per run (a run stopped there shows as "other (timeout)"; its later runs
# are skipped), 8,000,000 KB of address space per run (ulimit -v; a run that
# passes it ends as "other"). Circuits: those of benchmarks/hard plus
# generated ones: an 11-input multiplexer (one .names of 8 rows), the carry
# out of an 8-bit adder (one .names of 16 inputs, 255 rows), a .names row of
# 5,000 literals, and the OR of 64 two-literal products i_k & i_(k+64) (130
# inputs, 128 of them read). Level 0 only for none, c and vhdl (their output
# does not depend on the level). Needs /usr/bin/time and, for the ABC
# column, berkeley-abc.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=3
krevin="$here/build/krevin"
levels="0,1,2,3"
targets="none c vhdl doc lustre esterel mi systemc latex"
limit=60
memory=8000000
while getopts "n:k:l:T:t:m:" o; do
  case $o in
    n) runs=$OPTARG ;;
    k) krevin=$OPTARG ;;
    l) levels=$OPTARG ;;
    T) targets=$OPTARG ;;
    t) limit=$OPTARG ;;
    m) memory=$OPTARG ;;
    *) sed -n '2,21p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# inputs NAME COUNT: ".inputs NAME0 ... NAME(COUNT-1)"
inputs() { printf '.inputs'; for i in $(seq 0 $(($2 - 1))); do printf ' %s%d' "$1" "$i"; done; echo; }

if [ $# -eq 0 ]; then
  {
    echo ".model mux11"
    echo ".inputs s0 s1 s2 d0 d1 d2 d3 d4 d5 d6 d7"
    echo ".outputs o"
    echo ".names s0 s1 s2 d0 d1 d2 d3 d4 d5 d6 d7 o"
    for k in 0 1 2 3 4 5 6 7; do
      row="$((k & 1))$((k >> 1 & 1))$((k >> 2 & 1))"
      for j in 0 1 2 3 4 5 6 7; do if [ "$j" = "$k" ]; then row="${row}1"; else row="${row}-"; fi; done
      echo "$row 1"
    done
    echo ".end"
  } >"$work/mux11.blif"
  # c8 = OR over i of a_i b_i and, for every j > i, a_j or b_j.
  awk 'BEGIN {
    n = 8; printf ".model adder16\n.inputs"; for (i = 0; i < n; i++) printf " a%d b%d", i, i
    printf "\n.outputs c8\n.names"; for (i = 0; i < n; i++) printf " a%d b%d", i, i; printf " c8\n"
    for (i = 0; i < n; i++)
      for (c = 0; c < 2 ^ (n - 1 - i); c++) {
        for (k = 0; k < 2 * n; k++) r[k] = "-"
        r[2 * i] = "1"; r[2 * i + 1] = "1"
        for (j = i + 1; j < n; j++) r[2 * j + int(c / 2 ^ (j - i - 1)) % 2] = "1"
        s = ""; for (k = 0; k < 2 * n; k++) s = s r[k]; print s " 1"
      }
    print ".end" }' >"$work/adder16.blif"
  {
    echo ".model wide5000"
    inputs i 5000
    echo ".outputs o"
    printf '.names'; for i in $(seq 0 4999); do printf ' i%d' "$i"; done; echo " o"
    printf '1%.0s' $(seq 1 5000); echo " 1"
    echo ".end"
  } >"$work/wide5000.blif"
  {
    echo ".model or64"
    inputs i 130
    echo ".outputs o"
    printf '.names'; for i in $(seq 0 127); do printf ' i%d' "$i"; done; echo " o"
    for k in $(seq 0 63); do
      row=""
      for j in $(seq 0 127); do
        if [ "$j" = "$k" ] || [ "$j" = $((k + 64)) ]; then row="${row}1"; else row="${row}-"; fi
      done
      echo "$row 1"
    done
    echo ".end"
  } >"$work/or64.blif"
  set -- "$here"/benchmarks/hard/*.blif "$work"/mux11.blif "$work"/adder16.blif "$work"/wide5000.blif \
    "$work"/or64.blif
fi

# median of the numbers on standard input
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print a[int((NR + 1) / 2)]}'; }

# How a run ended, from its exit code and standard error.
ending() {
  local code=$1 err=$2
  if [ "$code" = 0 ]; then echo finished
  elif [ "$code" = 124 ]; then echo "other (timeout)"
  elif [ "$code" = 1 ] && grep -q "^try -O3" "$err"; then echo "stopped early"
  elif [ "$code" -gt 128 ]; then echo "other (signal $((code - 128))$(grep -q bad_alloc "$err" && echo ", bad_alloc"))"
  else echo "other (exit $code)"
  fi
}

# one_case DIR BASE ARGS...: "ending, seconds s, KB KB" (medians over the runs)
one_case() {
  local dir=$1 base=$2; shift 2
  local times=() mems=() code=0 r s m end=""
  for r in $(seq 1 "$runs"); do
    # The exit code as the shell sees it: time's %x says 0 for a run ended by a signal.
    (cd "$dir" && ulimit -v "$memory" && /usr/bin/time -f "%e %M" -o "$work/t" timeout "$limit" "$krevin" \
      "$base" "$@" >/dev/null 2>"$work/err")
    code=$?
    read -r s m < <(tail -1 "$work/t")
    end=$(ending "$code" "$work/err")
    times+=("$s"); mems+=("$m")
    [ "$code" = 124 ] && break
  done
  s=$(printf '%s\n' "${times[@]}" | median)
  m=$(printf '%s\n' "${mems[@]}" | median)
  printf '%-26s %8s s %10s KB\n' "$end" "$s" "$m"
}

printf '%-12s %-8s %-6s %-26s %10s %13s\n' circuit target level ending "wall" "peak memory"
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
    printf '%-12s %-8s %-6s %-26s %8s s %10s KB\n' "$base" "ABC" "-" "-" \
      "$(printf '%s\n' "${abc[@]}" | awk '{print $1}' | median)" "$(printf '%s\n' "${abc[@]}" | awk '{print $2}' | median)"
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
