#!/bin/sh
# Growth with model size: builds models of 1, 10 and 100 renamed copies of one
# circuit in a single model (every signal of copy k gets the prefix "cK_"),
# then times krevin writing all ten targets at level 0 against ABC reading the
# same BLIF and writing Verilog, in alternating runs. Prints, per scale, the
# median cpu seconds (user + system) and peak memory (MiB) of each, their
# ratios, and the growth from the previous scale; then the median user and
# system seconds apart, with the growth of each, and the megabytes each tool
# wrote. (The system time is the kernel taking in the written files, all ten
# targets about ten times the text of one Verilog file, and clearing the
# pages of new memory.) Last,
# the megabytes krevin read and wrote, whose growth is that of a run linear
# in its text, and the least and greatest of the rounds' growths.
# The runs go in rounds, each round every scale in turn, and the growth of
# the cpu time is the median of the rounds' growths: a machine whose speed
# drifts over the minutes of a run moves all scales of a round alike. (The
# growths of memory, and of user and system time apart, are ratios of the
# medians.)
#
#   sh bench/scale.sh [-k KREVIN] [-c CIRCUIT] [-s "1 10 100"] [-r RUNS] [-p SECONDS] [-d DIR] [-m]
#
# Defaults: build/krevin, benchmarks/sequential/s38417.blif, scales 1 10 100,
# 5 rounds (at least 21 runs where a run takes under a second), a pause of
# 3 seconds before every run, a temporary directory. The models and outputs
# stay in DIR when -d is given (outputs of scale N in DIR/outN). -m only
# builds the models. The pause is for a virtual machine whose host takes back
# memory left free for a moment: back to back, a short run gets the memory
# the run before it (the other tool's, of about its size) just freed, still
# warm, and a long run mostly cold memory, which costs several times as much
# to touch, so that the growth measured is partly the host's. A pause of a
# few seconds gives every run cold memory alike; -p 0 runs them back to back.
# Needs bash, /usr/bin/time and berkeley-abc (scripts/install-deps.sh --bench).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
krevin="$here/build/krevin"
circuit="$here/benchmarks/sequential/s38417.blif"
scales="1 10 100"; runs=5; dir=""; models_only=0; pause=3
while getopts "k:c:s:r:p:d:m" o; do
  case $o in
    k) krevin=$OPTARG ;;
    c) circuit=$OPTARG ;;
    s) scales=$OPTARG ;;
    r) runs=$OPTARG ;;
    p) pause=$OPTARG ;;
    d) dir=$OPTARG ;;
    m) models_only=1 ;;
    *) sed -n '2,32p' "$0"; exit 2 ;;
  esac
done
krevin=$(readlink -f "$krevin" || echo "$krevin")
circuit=$(readlink -f "$circuit" || echo "$circuit")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
[ -f "$circuit" ] || { echo "no circuit at $circuit" >&2; exit 2; }
if [ -z "$dir" ]; then
  dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
fi
mkdir -p "$dir"; dir=$(readlink -f "$dir")

# One model of N renamed copies: continuation lines joined, then the copies'
# interfaces in one .inputs and one .outputs, then their bodies.
make_model() {
  awk -v copies="$1" '
    { line = pending $0; pending = "" }
    line ~ /\\$/ { pending = substr(line, 1, length(line) - 1) " "; next }
    { n++; text[n] = line }
    function renamed(s, from, to,   f, i, k, out) {
      k = split(s, f, /[ \t]+/); out = f[1]
      for (i = 2; i <= k; i++) out = out " " ((i >= from && i <= to && f[i] != "NIL") ? p f[i] : f[i])
      return out
    }
    function names_of(kind,   i, k, f, j, col, out) {
      out = kind; col = 0
      for (c = 1; c <= copies; c++) {
        p = "c" c "_"
        for (i = 1; i <= n; i++) {
          if (text[i] !~ "^" kind "[ \t]") continue
          k = split(text[i], f, /[ \t]+/)
          for (j = 2; j <= k; j++) {
            if (f[j] == "") continue
            if (col == 8) { out = out " \\\n"; col = 0 }
            out = out " " p f[j]; col++
          }
        }
      }
      return out
    }
    END {
      print ".model scaled"
      print names_of(".inputs")
      print names_of(".outputs")
      for (c = 1; c <= copies; c++) {
        p = "c" c "_"
        for (i = 1; i <= n; i++) {
          t = text[i]
          if (t ~ /^\.names[ \t]/) print renamed(t, 2, 1000000)
          else if (t ~ /^\.latch[ \t]/) print renamed(t, 2, 3)
          else if (t ~ /^\.(model|inputs|outputs|end)/) continue
          else if (t ~ /^[01-]+[ \t]+[01]$/ || t ~ /^[01]$/) print t
          else if (t !~ /^[ \t]*(#.*)?$/) { print "unexpected line: " t > "/dev/stderr"; exit 1 }
        }
      }
      print ".end"
    }' "$circuit"
}

for s in $scales; do
  [ -s "$dir/scaled$s.blif" ] || make_model "$s" > "$dir/scaled$s.blif"
done
[ "$models_only" = 1 ] && { ls -l "$dir"/scaled*.blif; exit 0; }
command -v berkeley-abc >/dev/null || { echo "no berkeley-abc" >&2; exit 2; }

# cpu seconds, peak KiB, user and system seconds and round of one run,
# appended to file $1. The times are bash's, in milliseconds (GNU time prints
# hundredths, a tenth of a 1x run); the peak is GNU time's, the largest of the
# processes.
timed() {
  out=$1; shift
  [ "$pause" = 0 ] || sleep "$pause"
  /usr/bin/time -f "%M" -o "$out.one" bash -c '"$@" >/dev/null 2>&1 || exit 1; times' bash "$@" > "$out.times" 2>&1 ||
    { echo "failed: $*" >&2; exit 1; }
  # The second line of times: the children's user and system time, as 0m1.234s.
  awk -v peak="$(tail -n 1 "$out.one")" -v round="$round" '
    function seconds(t,   p) { split(t, p, "m"); return p[1] * 60 + substr(p[2], 1, length(p[2]) - 1) }
    NR == 2 { printf "%.3f %d %.3f %.3f %d\n", seconds($1) + seconds($2), peak, seconds($1), seconds($2), round }' "$out.times" >> "$out"
}

# Bytes of krevin's files in directory $1: all but the model and ABC's.
written() {
  find "$1" -maxdepth 1 -type f ! -name m.blif ! -name abc.v ! -name '*.one' -printf '%s\n' | awk '{ n += $1 } END { printf "%.0f", n }'
}

middle() {  # the median of the numbers on standard input, one a line
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

median() {  # column $2 of file $1, of the runs of round $3 when given
  awk -v c="$2" -v r="${3:-}" 'r == "" || $5 == r { print $c }' "$1" | middle
}

# The rounds' growths: per round, the cpu time of file $1 over that of file $2.
round_growths() {
  r=1; while [ "$r" -le "$runs" ]; do
    echo "$(median "$1" 1 "$r") $(median "$2" 1 "$r")"; r=$((r + 1))
  done | awk '{ print $1 / $2 }'
}

# Their median, of the growths on standard input.
growth_median() {
  middle | awk '{ printf "%.1f", $1 }'
}

# Their least and greatest, as "min-max".
growth_spread() {
  sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.1f-%.1f", low, high }'
}

run_pair() {  # one run of each at scale $1
  (cd "$dir/out$1" && timed "$dir/k$1" "$krevin" m -O0 -c -cs -vhdl -systemc -lustre -esterel -mi -doc -latex -bac)
  (cd "$dir/out$1" && timed "$dir/a$1" berkeley-abc -c "read_blif m.blif; write_verilog abc.v")
}

for s in $scales; do
  work="$dir/out$s"; rm -rf "$work"; mkdir -p "$work"
  cp "$dir/scaled$s.blif" "$work/m.blif"
  rm -f "$dir/k$s" "$dir/a$s" "$dir/n$s"
done
# A run under a second is timed to a few hundredths and moves with the
# machine's load: such a scale takes at least 21 runs, spread over the rounds.
round=1
while [ "$round" -le "$runs" ]; do
  for s in $scales; do
    run_pair "$s"
    # The first run tells how many runs a round takes.
    [ -f "$dir/n$s" ] ||
      awk -v runs="$runs" '{ print ($1 < 1 && runs < 21) ? int((21 + runs - 1) / runs) : 1 }' "$dir/k$s" > "$dir/n$s"
    i=1; n=$(cat "$dir/n$s")
    while [ "$i" -lt "$n" ]; do run_pair "$s"; i=$((i + 1)); done
  done
  round=$((round + 1))
done

printf "%-6s %12s %10s %12s %10s %10s %10s %12s %12s\n" scale "krevin cpu" "peak MiB" "ABC cpu" "peak MiB" "cpu ratio" \
  "mem ratio" "growth t/m" "ABC t/m"
previous=""
split=""
bytes=""
for s in $scales; do
  work="$dir/out$s"
  kt=$(median "$dir/k$s" 1); km=$(median "$dir/k$s" 2)
  at=$(median "$dir/a$s" 1); am=$(median "$dir/a$s" 2)
  growth="-"; abc_growth="-"; spread="-"; abc_spread="-"
  if [ -n "$previous" ]; then
    set -- $previous
    kg=$(round_growths "$dir/k$s" "$dir/k$1"); ag=$(round_growths "$dir/a$s" "$dir/a$1")
    growth="$(echo "$kg" | growth_median)/$(awk -v m="$km" -v pm="$2" 'BEGIN { printf "%.1f", m / pm }')"
    abc_growth="$(echo "$ag" | growth_median)/$(awk -v m="$am" -v pm="$3" 'BEGIN { printf "%.1f", m / pm }')"
    spread=$(echo "$kg" | growth_spread); abc_spread=$(echo "$ag" | growth_spread)
  fi
  awk -v s="${s}x" -v kt="$kt" -v km="$km" -v at="$at" -v am="$am" -v g="$growth" -v ga="$abc_growth" 'BEGIN {
    printf "%-6s %12.2f %10.1f %12.2f %10.1f %10.2f %10.2f %12s %12s\n", s, kt, km / 1024, at, am / 1024, kt / at, km / am, g, ga }'
  previous="$s $km $am"
  ku=$(median "$dir/k$s" 3); ks=$(median "$dir/k$s" 4)
  au=$(median "$dir/a$s" 3); as=$(median "$dir/a$s" 4)
  kwb=$(written "$work"); kw=$(awk -v b="$kwb" 'BEGIN { printf "%.0f", b / 1e6 }')
  aw=$(find "$work" -maxdepth 1 -name abc.v -printf '%s' | awk '{ printf "%.0f", $1 / 1e6 }')
  split="$split${s}x $ku $ks $au $as $kw $aw
"
  model=$(wc -c < "$work/m.blif")
  bytes="$bytes${s}x $model $kwb $spread $abc_spread
"
done

echo
printf "%-6s %12s %12s %12s %12s %12s %12s %12s %12s\n" scale "krevin user" "system" "ABC user" "system" \
  "growth u/s" "ABC u/s" "krevin MB" "ABC MB"
printf "%s" "$split" | awk '
  function ratio(x, y) { return y > 0 ? sprintf("%.1f", x / y) : "-" }
  {
    g = "-"; ga = "-"
    if (NR > 1) {
      g = ratio($2, pu) "/" ratio($3, ps); ga = ratio($4, pau) "/" ratio($5, pas)
    }
    printf "%-6s %12.2f %12.2f %12.2f %12.2f %12s %12s %12s %12s\n", $1, $2, $3, $4, $5, g, ga, $6, $7
    pu = $2; ps = $3; pau = $4; pas = $5
  }'

# What a linear run would grow by: the bytes read and written. The copies'
# names grow by a digit from 10 to 100 copies, so the text grows a little
# more than the number of copies. Then the spread of the rounds' growths of
# the cpu time, whose median the first table gives.
echo
printf "%-6s %12s %12s %12s %12s %16s %16s\n" scale "model MB" "growth" "written MB" "growth" "rounds' growth" "ABC's"
printf "%s" "$bytes" | awk '
  function ratio(x, y) { return y > 0 ? sprintf("%.2f", x / y) : "-" }
  {
    g = "-"; gw = "-"
    if (NR > 1) { g = ratio($2, pm); gw = ratio($3, pw) }
    printf "%-6s %12.1f %12s %12.1f %12s %16s %16s\n", $1, $2 / 1e6, g, $3 / 1e6, gw, $4, $5
    pm = $2; pw = $3
  }'
