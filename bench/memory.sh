#!/bin/sh
# Peak memory against model size, every target at level 0: a small model must
# stay small (nothing is sized by a fixed limit, such as the million-entry
# product lists), and the memory per equation of a chain, per input and per
# row, per reader of one signal must not grow with their number. Fails when
# either does not hold. The times are printed, for the eye: the 100,000-item
# runs should take about ten times the 10,000-item ones.
#
#   sh bench/memory.sh [-k KREVIN] [--limit]
#
# --limit also runs a block whose disjoint cover needs more than 1,000,000
# products (20 pairs a.b, paths of 40 variables): the run must end with the
# product limit's message and exit code 1, not by running out of memory.
# That run takes minutes and a few GB.
# Needs /usr/bin/time (scripts/install-deps.sh --bench).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
krevin="$here/build/krevin"
limit=0
while [ $# -gt 0 ]; do
  case $1 in
    -k) krevin=$2; shift ;;
    --limit) limit=1 ;;
    *) echo "usage: $0 [-k KREVIN] [--limit]" >&2; exit 2 ;;
  esac
  shift
done
# The runs happen in a temporary directory: a relative path must not be lost.
krevin=$(readlink -f "$krevin" || echo "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin (run scripts/build.sh)" >&2; exit 2; }
targets="-awaited -bac -lustre -esterel -mi -c -cs -vhdl -systemc -doc -latex -O0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Peak resident memory of one run in KB; the run's exit code in $work/rc,
# its wall time in $work/secs.
peak()
{
  (
    cd "$work"
    rc=0
    /usr/bin/time -f "%M %e" -o time.out "$krevin" "$@" >/dev/null 2>err.out || rc=$?
    echo $rc >rc
  )
  tail -1 "$work/time.out" | cut -d' ' -f2 >"$work/secs"
  tail -1 "$work/time.out" | cut -d' ' -f1
}

chain()  # n: c0 -> ... -> cn
{
  awk -v n="$1" 'BEGIN { print ".model m\n.inputs c0\n.outputs c" n
    for (i = 0; i < n; i++) print ".names c" i " c" i + 1 "\n1 1"
    print ".end" }' >"$work/$2.blif"
}

inputs()  # n inputs read by one two-input block
{
  awk -v n="$1" 'BEGIN { printf ".model m\n.inputs"; for (i = 0; i < n; i++) printf " x%d", i
    print "\n.outputs z\n.names x0 x" n - 1 " z\n11 1\n.end" }' >"$work/$2.blif"
}

readers()  # one input read by n blocks, written in the reverse of their order
{
  awk -v n="$1" 'BEGIN { print ".model m\n.inputs a b\n.outputs r0"
    for (i = n - 1; i >= 0; i--) print ".names a b r" i "\n11 1"
    print ".end" }' >"$work/$2.blif"
}

rows()  # n distinct minterms of 17 inputs
{
  awk -v n="$1" 'BEGIN { printf ".model m\n.inputs"; for (i = 0; i < 17; i++) printf " x%d", i
    printf "\n.outputs z\n.names"; for (i = 0; i < 17; i++) printf " x%d", i; print " z"
    for (r = 0; r < n; r++) { s = ""; v = r; for (b = 0; b < 17; b++) { s = (v % 2) s; v = int(v / 2) }; print s " 1" }
    print ".end" }' >"$work/$2.blif"
}

cp "$here/examples/counter.blif" "$work/counter.blif"
base=$(peak counter $targets)
echo "small model (bundled counter): peak $base KB"
if [ "$base" -gt 32768 ]; then
  echo "FAIL: a small model takes more than 32 MB" >&2
  failed=1
fi

# Per-item memory beyond the small model's, at 10,000 and at 100,000 items.
scale()
{
  kind=$1
  $kind 10000 small
  $kind 100000 large
  small=$(peak small $targets); rc_small=$(cat "$work/rc"); s_small=$(cat "$work/secs")
  large=$(peak large $targets); rc_large=$(cat "$work/rc"); s_large=$(cat "$work/secs")
  per_small=$(( (small - base) * 1024 / 10000 ))
  per_large=$(( (large - base) * 1024 / 100000 ))
  echo "$kind: 10,000 -> $small KB ($per_small B each, exit $rc_small, $s_small s); 100,000 -> $large KB ($per_large B each, exit $rc_large, $s_large s)"
  if [ "$rc_small" != 0 ] || [ "$rc_large" != 0 ]; then
    echo "FAIL: $kind did not run through" >&2
    failed=1
  fi
  # A little slack for allocators that grow by doubling.
  if [ "$per_large" -gt $(( per_small * 2 + 64 )) ]; then
    echo "FAIL: memory per item grows with the number of $kind" >&2
    failed=1
  fi
}
scale chain
scale inputs
scale rows
scale readers

if [ "$limit" = 1 ]; then
  awk 'BEGIN { k = 20; printf ".model m\n.inputs"; for (i = 0; i < k; i++) printf " p%02da p%02db", i, i
    printf "\n.outputs z\n.names"; for (i = 0; i < k; i++) printf " p%02da p%02db", i, i; print " z"
    for (i = 0; i < k; i++) { s = ""; for (j = 0; j < k; j++) s = s (i == j ? "11" : "--"); print s " 1" }
    print ".end" }' >"$work/pairs.blif"
  start=$(date +%s)
  kb=$(peak pairs -doc -O0)
  rc=$(cat "$work/rc")
  echo "cover over the limit: exit $rc after $(( $(date +%s) - start )) s, peak $kb KB"
  if [ "$rc" != 1 ] || ! grep -q "ERREUR: number of products exceeds limit of 1000000" "$work/err.out"; then
    echo "FAIL: the product limit did not end the run with its message" >&2
    tail -3 "$work/err.out" >&2
    failed=1
  fi
fi
exit $failed
