#!/bin/sh
# Installs what is missing, builds the program, and generates every target from the
# bundled example model into build/example/.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
# The program alone: the tests are not needed here.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target krevin
rm -rf build/example
mkdir -p build/example
cp examples/counter.blif build/example/
cd build/example
../krevin counter -bac -lustre -esterel -mi -c -cs -vhdl -systemc -doc -latex -dot -verilog -O1
echo "generated in build/example:"
ls -l
