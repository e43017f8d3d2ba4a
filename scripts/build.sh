#!/bin/sh
# Configures and builds krevin and its tests in build/ (Release); further
# arguments go to the configuration.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j"$(nproc)"
