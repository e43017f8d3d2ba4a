#!/bin/sh
# The product limit of the covers on a real run: the parity of 21 inputs as
# one .names block (2^20 rows). Its disjoint cover has 2^20 products, past the
# limit of 1,000,000, so the documentation target at level 0 must end with the
# limit's message and exit 1, not with memory exhaustion. Prints the outcome,
# the time and the peak memory.
#
#   sh bench/limits.sh [KREVIN]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
krevin=${1:-$here/build/krevin}
krevin=$(readlink -f "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin (run scripts/build.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN {
  n = 21
  printf ".model parity\n.inputs"
  for (i = 0; i < n; i++) printf " x%d", i
  printf "\n.outputs z\n.names"
  for (i = 0; i < n; i++) printf " x%d", i
  printf " z\n"
  for (r = 0; r < 2 ^ n; r++) {
    row = ""; ones = 0; v = r
    for (i = 0; i < n; i++) { b = v % 2; v = (v - b) / 2; row = b row; ones += b }
    if (ones % 2 == 1) print row " 1"
  }
  print ".end"
}' >"$work/parity.blif"

cd "$work"
/usr/bin/time -f "%e s, %M KiB peak" -o time "$krevin" parity -doc -O0 >out 2>err
code=$?
echo "exit code $code, $(cat time)"
tail -2 err
[ "$code" = 1 ] && grep -q "number of products exceeds limit of 1000000" err
