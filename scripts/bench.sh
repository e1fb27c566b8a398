#!/bin/sh
# Builds an optimised tree and runs the benchmarks (speed and allocations).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
out="$root/build/bench"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=ON \
    >/dev/null
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)" --target palette_bench >/dev/null
exec "$out/bench/palette_bench" "$@"
