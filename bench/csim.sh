#!/bin/bash
# Speed of the simulation model (-csim) beside Verilator and Yosys's CXXRTL,
# and the C target (-c), on the same circuits and the same random stimuli.
# The Verilog both peers compile is ABC's of the same BLIF
# (berkeley-abc -c "read_blif F; write_verilog F.v").
#
#   bench/csim.sh [-k KREVIN] [-r REPEATS] [-w WORK_DIR] [-t SECONDS] [circuit.blif ...]
#
# For each circuit and tool: the compile time of the model with gcc/g++ -O2
# (one job; Verilator's runtime library and the drivers are built apart and
# not counted), the steps per second on one stimulus stream (median of
# REPEATS runs of about 0.3 s each), and for -csim's 64-lane form the stimuli
# per second (64 per step). A compile longer than -t seconds (default 600) or
# past 6 GB is stopped and shown as "-". Needs scripts/install-deps.sh --bench.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
krevin="$here/build/krevin"
repeats=5
work=""
limit_s=600
while getopts "k:r:w:t:" o; do
  case $o in
    k) krevin=$OPTARG ;;
    r) repeats=$OPTARG ;;
    w) work=$OPTARG ;;
    t) limit_s=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  set -- "$here"/benchmarks/sequential/{s27,s1196,s5378,s9234,s13207,s35932,s38417,s38584}.blif \
    "$here"/benchmarks/hard/{alu4,apex3}.blif
fi
krevin=$(readlink -f "$krevin")
[ -x "$krevin" ] || { echo "no krevin at $krevin" >&2; exit 2; }
for t in berkeley-abc verilator yosys g++ gcc; do
  command -v $t >/dev/null || { echo "$t is missing (scripts/install-deps.sh --bench)" >&2; exit 2; }
done
[ -n "$work" ] || work=$(mktemp -d /tmp/csim_bench.XXXXXX)
mkdir -p "$work"
vinc=/usr/share/verilator/include
cinc=/usr/share/yosys/include
[ -f "$cinc/backends/cxxrtl/cxxrtl.h" ] || { echo "no CXXRTL runtime under $cinc (yosys-dev)" >&2; exit 2; }

# Verilator's runtime, once.
if [ ! -f "$work/verilated.o" ]; then
  g++ -O2 -std=c++17 -I$vinc -I$vinc/vltstd -c $vinc/verilated.cpp -o "$work/verilated.o"
  g++ -O2 -std=c++17 -I$vinc -I$vinc/vltstd -c $vinc/verilated_threads.cpp -o "$work/verilated_threads.o"
fi

# Seconds of a command (wall), to two decimals; "-" when it fails or passes
# the limits (a compiler may need many gigabytes on the largest C target files).
limit_kb=6000000
seconds() {
  local t0 t1
  t0=$(date +%s.%N)
  (ulimit -v $limit_kb; "$@") >/dev/null 2>"$work/last_err" ||
    { echo "FAILED: $* $(head -c 300 "$work/last_err")" >&2; echo "-"; return; }
  t1=$(date +%s.%N)
  echo "$t0 $t1" | awk '{printf "%.2f", $2 - $1}'
}

# The ports of a BLIF file, in declared order (continuations joined).
ports() {
  awk -v want="$2" '
    { line = $0; while (line ~ /\\$/ && (getline more) > 0) { sub(/\\$/, " ", line); line = line more } }
    line ~ "^[ \t]*\\" want "[ \t]" { n = split(line, w); for (i = 2; i <= n; i++) print w[i] }
  ' "$1"
}

# The timing loop every driver shares: steps of the given body over a table
# of random stimuli, until about 0.3 s, REPEATS times; prints the median
# steps per second. INPUT(i) is the bit (or 64-bit word) of input i.
timing_head() {
  cat <<EOF
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#define NI $1
#define TABLE 1024
static uint64_t table[TABLE][NI ? NI : 1];
static volatile uint64_t sink;
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + 1e-9 * t.tv_nsec; }
static int by_value(const void* a, const void* b) { double x = *(const double*)a, y = *(const double*)b; return (x > y) - (x < y); }
EOF
}

timing_main() {
  cat <<EOF
int main(void)
{
  uint64_t x = 88172645463325252ull;
  for (int t = 0; t < TABLE; t++)
    for (int i = 0; i < (NI ? NI : 1); i++) { x ^= x << 13; x ^= x >> 7; x ^= x << 17; table[t][i] = x; }
  setup();
  long steps = 64;
  for (;;) { double t0 = now(); run(steps); if (now() - t0 > 0.05) break; steps *= 2; }
  double rates[$repeats];
  for (int r = 0; r < $repeats; r++) {
    double t0 = now(); run(steps * 6); rates[r] = steps * 6 / (now() - t0);
  }
  qsort(rates, $repeats, sizeof rates[0], by_value);
  printf("%.0f\n", rates[$repeats / 2]);
  return 0;
}
EOF
}

printf "%-8s %12s %12s %14s %12s %12s | %8s %8s %8s %8s\n" circuit "-c steps/s" "csim1 st/s" "csim64 stim/s" \
  "verilator" "cxxrtl" "cc -c" "cc csim" "cc vltr" "cc cxxrtl"
for blif in $(for b in "$@"; do readlink -f "$b"; done); do
  f=$(basename "$blif" .blif)
  d="$work/$f"
  mkdir -p "$d"
  cp "$blif" "$d/$f.blif"
  cd "$d" || exit 2
  "$krevin" "$f" -c -csim >/dev/null 2>&1 || { echo "$f: krevin failed" >&2; continue; }
  berkeley-abc -c "read_blif $f.blif; write_verilog ${f}_abc.v" >/dev/null
  mapfile -t ins < <(ports "$f.blif" .inputs)
  mapfile -t outs < <(ports "$f.blif" .outputs)
  ni=${#ins[@]}
  sorted_ins=$(printf "%s\n" "${ins[@]}" | LC_ALL=C sort)
  sorted_outs=$(printf "%s\n" "${outs[@]}" | LC_ALL=C sort)
  clocked=$(grep -c "input  clock;" "${f}_abc.v")

  # -c: inputs by value, outputs through pointers, both in byte-wise order.
  {
    timing_head "$ni"
    echo "#include \"$f.h\""
    echo "static void setup(void) {}"
    echo "static void run(long steps) { int o[${#outs[@]}]; uint64_t acc = 0;"
    echo "  for (long k = 0; k < steps; k++) { const uint64_t* w = table[k & (TABLE - 1)];"
    args=""; i=0
    for n in $sorted_ins; do args="$args${args:+, }(int)(w[$i] & 1)"; i=$((i + 1)); done
    j=0
    for n in $sorted_outs; do args="$args${args:+, }&o[$j]"; j=$((j + 1)); done
    echo "    ${f}_automaton($args);"
    echo "    for (int j = 0; j < ${#outs[@]}; j++) acc ^= (uint64_t)o[j]; }"
    echo "  sink = acc; }"
    timing_main
  } > c_driver.c
  # -csim: ports in declared order.
  {
    timing_head "$ni"
    echo "#include \"${f}_sim.h\""
    echo "static ${f}_state st;"
    echo "static void setup(void) { ${f}_reset(&st); }"
    echo "static void run(long steps) { ${f}_inputs in; ${f}_outputs out; uint64_t acc = 0;"
    echo "  for (long k = 0; k < steps; k++) { const uint64_t* w = table[k & (TABLE - 1)];"
    i=0
    for n in "${ins[@]}"; do echo "    in.$n = (krevin_lane)(w[$i] & KREVIN_SIM_ALL);"; i=$((i + 1)); done
    echo "    ${f}_step(&st, &in, &out);"
    for n in "${outs[@]}"; do echo "    acc ^= out.$n;"; done
    echo "  }"
    echo "  sink = acc; }"
    timing_main
  } > csim_driver.c
  # Verilator: one clock cycle a step (inputs, falling then rising edge).
  {
    timing_head "$ni"
    echo "#include \"V$f.h\""
    echo "#include \"verilated.h\""
    echo "static V$f* top;"
    echo "static void setup(void) { top = new V$f; top->eval(); }"
    echo "static void run(long steps) { uint64_t acc = 0;"
    echo "  for (long k = 0; k < steps; k++) { const uint64_t* w = table[k & (TABLE - 1)];"
    i=0
    for n in "${ins[@]}"; do echo "    top->$n = w[$i] & 1;"; i=$((i + 1)); done
    if [ "$clocked" = 1 ]; then echo "    top->clock = 0; top->eval(); top->clock = 1; top->eval();"; else echo "    top->eval();"; fi
    for n in "${outs[@]}"; do echo "    acc ^= top->$n;"; done
    echo "  }"
    echo "  sink = acc; }"
    timing_main
  } > vl_driver.cpp
  # CXXRTL: the same cycle; its names double every "_".
  {
    timing_head "$ni"
    echo "#include \"${f}_cxxrtl.h\""
    echo "static cxxrtl_design::p_$(echo "$f" | sed 's/_/__/g') top;"
    echo "static void setup(void) { top.step(); }"
    echo "static void run(long steps) { uint64_t acc = 0;"
    echo "  for (long k = 0; k < steps; k++) { const uint64_t* w = table[k & (TABLE - 1)];"
    i=0
    for n in "${ins[@]}"; do echo "    top.p_$(echo "$n" | sed 's/_/__/g').set<bool>(w[$i] & 1);"; i=$((i + 1)); done
    if [ "$clocked" = 1 ]; then
      echo "    top.p_clock.set<bool>(false); top.step(); top.p_clock.set<bool>(true); top.step();"
    else
      echo "    top.step();"
    fi
    for n in "${outs[@]}"; do echo "    acc ^= top.p_$(echo "$n" | sed 's/_/__/g').get<bool>();"; done
    echo "  }"
    echo "  sink = acc; }"
    timing_main
  } > cx_driver.cpp

  rm -f c_sim csim1 csim64 vl_sim cx_sim
  cc_c=$(seconds timeout $limit_s gcc -O2 -c "$f.c" -o c_model.o)
  [ "$cc_c" != "-" ] && gcc -O2 c_driver.c c_model.o -o c_sim
  cc_csim=$(seconds timeout $limit_s gcc -O2 -c "${f}_sim.c" -o csim_model.o)
  gcc -O2 csim_driver.c csim_model.o -o csim64
  gcc -O2 -DKREVIN_SIM_LANES=1 -c "${f}_sim.c" -o csim1_model.o
  gcc -O2 -DKREVIN_SIM_LANES=1 csim_driver.c csim1_model.o -o csim1

  rm -rf vobj
  verilator --cc -Wno-fatal --top-module "$f" --Mdir vobj "${f}_abc.v" >/dev/null 2>&1
  vfiles=$(ls vobj/*.cpp)
  vcompile() { for s in $vfiles; do timeout $limit_s g++ -O2 -std=c++17 -I$vinc -I$vinc/vltstd -Ivobj -c "$s" -o "${s%.cpp}.o" || return 1; done; }
  cc_vl=$(seconds vcompile)
  g++ -O2 -std=c++17 -I$vinc -I$vinc/vltstd -Ivobj vl_driver.cpp vobj/*.o "$work/verilated.o" \
    "$work/verilated_threads.o" -pthread -o vl_sim

  yosys -q -p "read_verilog ${f}_abc.v; write_cxxrtl -header ${f}_cxxrtl.cc" >/dev/null 2>&1
  cc_cx=$(seconds timeout $limit_s g++ -O2 -std=c++17 -I$cinc -c "${f}_cxxrtl.cc" -o cx_model.o)
  g++ -O2 -std=c++17 -I$cinc cx_driver.cpp cx_model.o -o cx_sim

  rate() { [ -x "$1" ] && ./"$1" || echo "-"; }
  r_c=$(rate c_sim)
  r_1=$(rate csim1)
  r_64=$(rate csim64)
  [ "$r_64" != "-" ] && r_64=$(awk -v r="$r_64" 'BEGIN { printf "%.0f", 64 * r }')
  r_vl=$(rate vl_sim)
  r_cx=$(rate cx_sim)
  printf "%-8s %12s %12s %14s %12s %12s | %8s %8s %8s %8s\n" "$f" "$r_c" "$r_1" "$r_64" "$r_vl" "$r_cx" \
    "$cc_c" "$cc_csim" "$cc_vl" "$cc_cx"
done
