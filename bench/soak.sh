#!/bin/sh
# Long validation run: thousands of random models through every target at
# every level, the five largest benchmark circuits (left out of the default
# test run for their compile time), and more random models with awkward
# names, role overlaps and combinational cycles.
#
#   sh bench/soak.sh [seeds [first-seed]]      (default: 2000 seeds from 1)
#
# Failing tests keep their files under $TMPDIR (or /tmp) and say where.
set -e
cd "$(dirname "$0")/.."
seeds=${1:-2000}
first=${2:-1}
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target krevin validation_test circuits_test raw_benchmarks_test roles_test names_test

cd build
KREVIN_SEEDS=$seeds KREVIN_FIRST_SEED=$first KREVIN_BIG_CIRCUITS=1 \
KREVIN_AWKWARD_SEEDS=$((seeds / 4)) KREVIN_ROLE_SEEDS=$((seeds / 4)) KREVIN_CYCLE_SEEDS=$((seeds / 4)) \
  ctest -j"$jobs" --timeout 0 --output-on-failure \
    -R 'RandomModels|Circuits|RawBenchmarks|AwkwardNames|NameRules|RandomRoles|SoundRoles|RefusedRoles|CombinationalCycles'
