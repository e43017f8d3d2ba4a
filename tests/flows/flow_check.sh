#!/bin/sh
# One design through one flow of flows.txt, then through krevin, judged:
#   sh flow_check.sh KREVIN DESIGN FLOW DIR
# The flow's tool writes DESIGN_FLOW.blif in DIR (with the BLIF of the flow it
# reads, for ABC); krevin reads it and writes every target; Yosys proves
# krevin's Verilog equivalent to what Yosys itself reads from the BLIF (the
# flip-flops stepping on one clock, unknown initial values and undriven
# signals 0, krevin's registers starting from the values its reset gives),
# read as krevin documents it: an asynchronous set, reset or load of a
# flip-flop is sampled at the clock edge, a latch is q = enable ? d : held
# (as async2sync makes it) and keeps the value of its set or reset once it
# ends (async_as_sync.v).
# The same proof first shows the file equivalent to the design itself, both
# read as Yosys reads them (async2sync: a reset shows in its own step).
# Then a fault planted in the BLIF (plant_fault.awk) must make that proof
# fail. Prints one line, and exits with:
#   0 "equivalent"       krevin reads the file, and its Verilog behaves as the BLIF
#   1 "refused: ..."     krevin refuses the file (its first message)
#   2 "differs: ..."     krevin reads it, but its code does not behave as the BLIF
#   3 "flow: ..."        the file does not behave as the design (which judges the judge
#                        on every flow, whatever krevin does), or
#     "harness: ..."     the tool, the proof or the planted fault failed
set -u
[ $# -eq 4 ] && [ -n "$4" ] || { echo "usage: sh flow_check.sh KREVIN DESIGN FLOW DIR" >&2; exit 3; }
krevin=$1 design=$2 flow=$3 dir=$4
here=$(cd "$(dirname "$0")" && pwd)
# Every file of the check is written in DIR, which must not be the sources'.
outside() { case $1/ in "$here"/*) echo "flow_check.sh: DIR must lie outside $here" >&2; exit 3 ;; esac; }
case $dir in /*) outside "$dir" ;; *) outside "$(pwd)/$dir" ;; esac
mkdir -p "$dir" && cd "$dir" || exit 3
outside "$(pwd)"

say() { printf "%s\n" "$design $flow: $*"; }
field() { echo "$1" | cut -d'|' -f"$2" | sed 's/^[ \t]*//; s/[ \t]*$//'; }
flow_line() { awk -F'|' -v f="$1" '!/^#/ { n = $1; gsub(/[ \t]/, "", n); if (n == f) print }' "$here/flows.txt"; }
filled() {
  echo "$1" | sed "s|{v}|$here/$design.v|g; s|{top}|$design|g; s|{in}|$2|g; s|{out}|$3|g; s|{cells}|$here/cells.genlib|g"
}

# Writes DESIGN_$1.blif by the flow $1 (and the flow it reads first).
generate() {
  local line tool out in source commands
  line=$(flow_line "$1")
  [ -n "$line" ] || { say "harness: no flow $1 in flows.txt"; return 1; }
  tool=$(field "$line" 2)
  out=${design}_$1.blif in=
  case $tool in
    "abc <"*)
      source=$(echo "${tool#abc <}" | tr -d ' ')
      generate "$source" || return 1
      in=${design}_$source.blif
      commands=$(filled "$(field "$line" 4-)" "$in" "$out")
      berkeley-abc -c "$commands" > "$1.tool.log" 2>&1 ;;
    yosys)
      commands=$(filled "$(field "$line" 4-)" "" "$out")
      yosys -q -p "$commands" > "$1.tool.log" 2>&1 ;;
    *) say "harness: unknown tool $tool"; return 1 ;;
  esac
  [ -s "$out" ] && ! grep -q -i "error" "$1.tool.log" ||
    { say "harness: $tool failed: $(grep -i -m1 error "$1.tool.log")"; return 1; }
}

# Proves the gate equivalent to what Yosys reads from the BLIF $blif; $1 names
# the proof's files, $2 is the gate: "design", or the base name of krevin's
# Verilog, against which the BLIF's flip-flops are read as krevin reads them.
# Prints nothing when they are equivalent, otherwise why not.
# krevin's module has the model's inputs, then the reset and the clock it
# adds, then the outputs: the two added ports are no ports of the comparison.
prove() {
  reading=
  if [ "$2" = design ]; then
    gate="read_verilog $here/$design.v; proc; splitnets -ports; hierarchy -top $design; flatten; rename $design gate"
  else
    added=$(awk '/^  input / { on = 1 } on { text = text $0 } on && /;/ { exit }
                 END { sub(/;.*/, "", text); n = split(text, w, /[ ,]+/); print w[n - 1], w[n] }' "$2.v")
    gate="read_verilog $2.v; proc; techmap -autoproc -map $here/reset_as_init.v $2"
    gate="$gate; delete -port$(for p in $added; do printf ' %s/%s' "$2" "$p"; done); rename $2 gate"
    reading="techmap -map $here/async_as_sync.v"
  fi
  cat > "$1.ys" <<EOF
read_verilog $here/cells.v
read_blif $blif
hierarchy -top $design
flatten
$reading
rename $design gold
hierarchy -top gold
design -stash gold
$gate
design -copy-from gold -as gold gold
async2sync
formalff -clk2ff
setundef -undriven -zero
setundef -zero
opt_clean -purge
zinit -all
miter -equiv -flatten -make_assert gold gate miter
hierarchy -top miter
sat -verify -prove-asserts -tempinduct -maxsteps 24 -set-init-zero miter
EOF
  yosys "$1.ys" > "$1.proof.log" 2>&1 && return 0
  if grep -q "Reached maximum number of time steps" "$1.proof.log"; then
    echo "not proven by induction in 24 steps (see $dir/$1.proof.log)"
  elif grep -q "proof did fail" "$1.proof.log"; then
    echo "counterexample (see $dir/$1.proof.log)"
  else
    grep -m1 ERROR "$1.proof.log"
  fi
}

generate "$flow" || exit 3
blif=${design}_$flow.blif
# The judge on its own: the file behaves as the design.
why=$(prove design design)
[ -z "$why" ] || { say "flow: the file does not behave as the design: $why"; exit 3; }
options=$(filled "$(field "$(flow_line "$flow")" 3)" "" "")
cp "$blif" k.blif
# shellcheck disable=SC2086
"$krevin" k -bac -lustre -esterel -mi -c -cs -vhdl -systemc -doc -latex -dot -verilog $options > k.out 2> k.err
code=$?
if [ $code -ne 0 ]; then
  first=$(grep -m1 'ERROR' k.err || grep -m1 -v 'parsing terminated' k.err)
  say "refused: $first (exit $code)"
  exit 1
fi
for f in k.lus k.strl k.mi k.c k.h k.cs k.vhd k_sc.cc k_sc.h k.doc k.tex k.dot k.v; do
  [ -s "$f" ] || { say "differs: no file $f"; exit 2; }
done
why=$(prove k k)
[ -z "$why" ] || { say "differs: $why"; exit 2; }

awk -f "$here/plant_fault.awk" "$blif" "$blif" > f.blif || { say "harness: no output to plant a fault in"; exit 3; }
# shellcheck disable=SC2086
"$krevin" f -verilog $options > f.out 2> f.err || { say "harness: krevin refuses the faulted file"; exit 3; }
case $(prove f f) in
  counterexample*) ;;
  *) say "harness: the fault planted in $blif passes the proof"; exit 3 ;;
esac
say "equivalent"
