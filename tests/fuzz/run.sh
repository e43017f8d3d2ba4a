#!/bin/sh
# A fuzzing campaign of the whole run: builds the libFuzzer harness (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz/, seeds it with
# the test fixtures, the bundled example and the small shared benchmarks, and
# fuzzes for the given number of seconds (default 60) on the given number of
# workers (default 1). The corpus grows in build-fuzz/corpus across campaigns.
# A failing input lands in build-fuzz/artifacts/ and the script fails; copy
# the input to tests/fixtures/fuzz/NAME.blif so that fuzz_fixtures_test replays it.
set -e
cd "$(dirname "$0")/../.."
seconds=${1:-60}
# Each run writes every target file; in memory that is ten times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# Every fuzzing process works in a directory of its own below this one, gone
# with the campaign (processes stopped by libFuzzer cannot remove theirs).
campaign=$(mktemp -d "${TMPDIR:-/tmp}/krevin-fuzz-XXXXXX")
trap 'rm -rf "$campaign"' EXIT
export TMPDIR="$campaign"
workers=${2:-1}
# Absolute: the harness runs the program in its own directory, and an input
# that fails there is written where this path says.
build=$(pwd)/build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DKREVIN_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_run >/dev/null

seeds="$build/seeds"
rm -rf "$seeds" "$build/artifacts"
mkdir -p "$seeds" "$build/corpus" "$build/artifacts"
for f in tests/fixtures/*.blif tests/fixtures/fuzz/*.blif examples/*.blif; do
  [ -f "$f" ] && cp "$f" "$seeds/$(echo "$f" | tr / _)"
done
if [ -d benchmarks/sequential ]; then
  find benchmarks/sequential -name '*.blif' -size -9k -exec cp {} "$seeds/" \;
fi

# The program keeps its model until the process ends and the harness frees
# what it can: the few bytes left per run are no finding.
parallel=""
[ "$workers" -gt 1 ] && parallel="-fork=$workers"
status=0
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/tests/fuzz/fuzz_run" "$build/corpus" "$seeds" $parallel \
  -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=8192 -close_fd_mask=3 \
  -dict="$(pwd)/tests/fuzz/blif.dict" -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  >"$build/fuzz.log" 2>&1 || status=$?
grep -E "^(stat::number_of_executed_units|#[0-9]+: cov|Done|==[0-9]+==ERROR|SUMMARY)" "$build/fuzz.log" | tail -4
if [ "$status" != 0 ] || [ -n "$(ls "$build/artifacts")" ]; then
  echo "fuzzing found a failing input; see $build/fuzz.log and $build/artifacts/" >&2
  exit 1
fi
echo "fuzzing: no failure in $seconds s"
