#!/bin/bash
# Checks the saved-output comparison of a build whose formula targets no
# longer number nodes in the engine: in every run that differs from the
# saved outputs, each node-array file (C, C#, VHDL, Graphviz) must be the
# file that a reference build writes when that target alone is asked for, at
# the same level, and every other file (formulas, log, streams, exit code)
# must be the saved one.
#
#   bench/numbering_check.sh SAVED KEPT -k REFERENCE_KREVIN [-j JOBS]
#
# SAVED is a folder of bench/same_output.sh save; KEPT the folder that
# "bench/same_output.sh check SAVED -o KEPT" kept; REFERENCE_KREVIN a build
# of the commit that saved SAVED. Runs that timed out on either side are
# listed apart. Prints one line per failing file and a summary; exits 1
# when a file fails.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
saved=${1:-}; kept=${2:-}
[ -d "$saved/out" ] && [ -d "$kept" ] || { sed -n '2,16p' "$0"; exit 2; }
shift 2
reference=""; jobs=6
while getopts "k:j:" o; do
  case $o in
    k) reference=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
[ -x "$reference" ] || { sed -n '2,16p' "$0"; exit 2; }
reference=$(readlink -f "$reference")
saved=$(readlink -f "$saved"); kept=$(readlink -f "$kept")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The model of each case, as bench/same_output.sh lists them.
models() {
  for f in "$here"/benchmarks/sequential/*.blif "$here"/benchmarks/hard/*.blif; do
    echo "circuit-$(basename "$f" .blif) $f"
  done
  for f in "$here"/benchmarks/raw/*/*.blif; do
    echo "raw-$(basename "$(dirname "$f")")-$(basename "$f" .blif) $f"
  done
  for f in "$here"/tests/fixtures/*.blif "$here"/tests/fixtures/fuzz/*.blif "$here"/examples/*.blif; do
    [ -f "$f" ] && echo "fixture-$(basename "$(dirname "$f")")-$(basename "$f" .blif) $f"
  done
  for f in "$saved"/models/*/*.blif; do
    echo "random-$(basename "$(dirname "$f")") $f"
  done
}
models >"$scratch/models"

# check_run CASE LEVEL: one line per file that fails, or "timeout CASE/OL".
check_run() {
  local name=$1 level=$2 model base old new work f ext option
  model=$(awk -v n="$name" '$1 == n { print $2 }' "$scratch/models")
  base=$(basename "$model" .blif)
  old="$saved/out/$name/O$level"; new="$kept/$name/O$level"
  if [ "$(cat "$old/exit.txt")" = timeout ] || [ "$(cat "$new/exit.txt")" = timeout ]; then
    echo "timeout $name/O$level saved=$(cat "$old/exit.txt") now=$(cat "$new/exit.txt")"
    return
  fi
  for f in $( (cd "$old" && ls; cd "$new" && ls) | sort -u); do
    case $f in
      *.c | *.h) option=-c ;;
      *.cs) option=-cs ;;
      *.vhd) option=-vhdl ;;
      *.dot) option=-dot ;;
      *) option= ;;
    esac
    case $f in *_sc.h) option= ;; esac  # SystemC's header is a formula file
    if [ -z "$option" ]; then
      cmp -s "$old/$f" "$new/$f" || echo "differs from the saved file: $name/O$level/$f"
      continue
    fi
    work="$scratch/$name-O$level$option"
    if [ ! -d "$work" ]; then
      mkdir -p "$work"; cp "$model" "$work/$base.blif"
      (cd "$work" && DISPLAY= timeout 60 "$reference" "$base" "$option" "-O$level" >/dev/null 2>&1)
    fi
    cmp -s "$work/$f" "$new/$f" || echo "differs from the file of $option alone: $name/O$level/$f"
  done
}
export -f check_run
export saved kept scratch reference

diff -rq "$saved/out" "$kept" | sed -E 's#^(Files|Only in) ##' |
  grep -oE '(circuit|raw|fixture|random)-[^/ :]+/O[0-9]' | sort -u | tr '/' ' ' | sed 's/ O/ /' \
  >"$scratch/runs"
xargs -P "$jobs" -n 2 bash -c 'check_run "$0" "$1"' <"$scratch/runs" >"$scratch/result"
grep '^timeout' "$scratch/result" | sort
failed=$(grep -vc '^timeout' "$scratch/result")
grep -v '^timeout' "$scratch/result" | sort
echo "$(wc -l <"$scratch/runs") runs differ from the saved outputs; $(grep -c '^timeout' "$scratch/result") timed out on one side; $failed files fail"
[ "$failed" = 0 ]
