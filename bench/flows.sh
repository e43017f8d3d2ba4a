#!/bin/sh
# Which BLIF files of the synthesis flows krevin reads: the designs of
# tests/flows through every flow of tests/flows/flows.txt (Yosys, and ABC
# after Yosys), each file judged by tests/flows/flow_check.sh (the file is
# proven equivalent to the design; krevin reads it, writes every target, and
# its Verilog is proven equivalent to the file as krevin reads it, the
# asynchronous controls of flip-flops taken at the clock edge). Prints per
# flow the designs krevin reads and that behave as the design, those it
# refuses, and those it reads wrongly or that could not be judged, then every
# verdict.
#   sh bench/flows.sh [-k KREVIN] [-d DIR]
# Needs yosys and berkeley-abc.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
krevin=$root/build/krevin
dir=
while getopts k:d: o; do
  case $o in
    k) krevin=$OPTARG ;;
    d) dir=$OPTARG ;;
    *) echo "usage: sh bench/flows.sh [-k KREVIN] [-d DIR]" >&2; exit 1 ;;
  esac
done
case $krevin in /*) ;; *) krevin=$(pwd)/$krevin ;; esac
[ -n "$dir" ] || dir=$(mktemp -d "${TMPDIR:-/tmp}/flows.XXXXXX")
flows=$(awk -F'|' '!/^#/ && NF > 1 { n = $1; gsub(/[ \t]/, "", n); print n }' "$root/tests/flows/flows.txt")
designs=$(grep -v '^#' "$root/tests/flows/designs.txt")
mkdir -p "$dir" || exit 1
verdicts=$dir/verdicts.txt
: > "$verdicts"
printf '%-16s | %-46s | %-26s | %s\n' flow "reads (and behaves as the design)" refused "wrong or not judged"
for f in $flows; do
  reads= refused= other=
  for d in $designs; do
    line=$(sh "$root/tests/flows/flow_check.sh" "$krevin" "$d" "$f" "$dir/$d.$f")
    code=$?
    printf "%s\n" "$line" >> "$verdicts"
    case $code in
      0) reads="$reads $d" ;;
      1) refused="$refused $d" ;;
      *) other="$other $d" ;;
    esac
  done
  printf '%-16s | %-46s | %-26s | %s\n' "$f" "${reads# }" "${refused# }" "${other# }"
done
echo
cat "$verdicts"
echo "(files under $dir)"
