#!/bin/sh
# Builds the libFuzzer target of the version builders with clang (ASan and
# UBSan) and runs it for a bounded time on the seed corpus.
# usage: scripts/fuzz.sh [seconds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
out="$root/build/ci/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" -I"$root/include" \
    "$root/tests/fuzz/FuzzProjectVersion.cpp" "$root/version/ProjectVersion.cpp" \
    "$root/version/BuildStamp.cpp" "$root/common/NoThrowText.cpp" -o "$out/fuzz_project_version"
"$out/fuzz_project_version" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
    "$out/corpus" "$root/tests/fuzz/corpus" 2>"$out/fuzz.log" || { tail -40 "$out/fuzz.log"; exit 1; }
grep -E '^(Done|stat::number_of_executed_units)' "$out/fuzz.log" || tail -3 "$out/fuzz.log"
