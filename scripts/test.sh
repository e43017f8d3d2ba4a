#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite: once on the
# Release build, once under AddressSanitizer and UndefinedBehaviorSanitizer;
# then a few seconds of fuzzing of the whole run (tests/fuzz/run.sh).
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh -DKREVIN_WERROR=ON
(cd build && ctest --output-on-failure -j"$(nproc)")

# Line tables only (-g1): the reports keep their file and line, the build
# is about a sixth faster than with full debug information.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKREVIN_SANITIZE=ON -DKREVIN_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build build-asan -j"$(nproc)"
# The sanitizer pass is about memory and undefined behaviour in krevin itself:
# fewer random models, and generated code is not compiled and simulated again
# (the Release pass has judged it): the tests that are about building the
# output with gcc, mcs, ghdl, g++, pdflatex, yosys, ABC and Icarus, about the test judges, or about
# the box on a display, the make flow and the Debian package are left out, and the others skip that
# step.
outside="Simulation\.(Generated|BehavesAs|EveryModel)|VhdlBenchmarks\.|VerilogBenchmarks\.|SynthesisFlows\.|MakefileFlow\.|LatexBuild\.|LatexDocumentBuilds|MessageBoxOnADisplay|NoBoxWithoutSomeoneToAnswer|DebianPackage|Judges\."
(cd build-asan && KREVIN_SEEDS=24 KREVIN_NO_SIMULATION=1 ASAN_OPTIONS=detect_leaks=0 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$(nproc)" -E "$outside")

# A Debug build at -O0, where nothing is inlined, under both sanitizers, of
# krevin alone: models that take the sifting path (BuDDy beside the engine).
cmake -S . -B build-debug-asan -DCMAKE_BUILD_TYPE=Debug -DKREVIN_SANITIZE=ON -DKREVIN_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g" \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-debug-asan -j"$(nproc)" --target krevin
models="$(pwd)/build-debug-asan/order-models"
mkdir -p "$models"
cp examples/counter.blif tests/fixtures/order/pairs64.blif "$models"
for m in counter pairs64; do
  (cd "$models" && KREVIN_NODE_BUDGET=1 ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ../krevin "$m" -c -vhdl -O2 >/dev/null)
done

# Seeds and a short campaign: a failing input stops the test run.
sh tests/fuzz/run.sh 10
