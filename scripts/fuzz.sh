#!/bin/sh
# Builds the libFuzzer target of the version builders with clang (ASan and
# UBSan) and runs it for a bounded time on the seed corpus; new inputs go to
# build/ci/fuzz/corpus. (Every normal build replays the seed corpus too.)
# usage: scripts/fuzz.sh [seconds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
out="$root/build/ci/fuzz"
mkdir -p "$out/corpus"
CXX=clang++ cmake -S "$root" -B "$out/build" -DCMAKE_BUILD_TYPE=Debug -DKIV_FUZZ=ON \
    -DKIV_BUILD_HOST=OFF >/dev/null
cmake --build "$out/build" --target fuzz_project_version -j "$(nproc 2>/dev/null || echo 2)" \
    >/dev/null
"$out/build/tests/fuzz/fuzz_project_version" -max_total_time="$seconds" -max_len=512 \
    -print_final_stats=1 "$out/corpus" "$root/tests/fuzz/corpus" 2>"$out/fuzz.log" ||
    { tail -40 "$out/fuzz.log"; exit 1; }
grep -E '^(Done|stat::number_of_executed_units)' "$out/fuzz.log" || tail -3 "$out/fuzz.log"
