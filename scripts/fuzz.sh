#!/bin/sh
# Builds the libFuzzer targets (the version builders, the defaults file
# editor, the demo's plug-in file check) with clang (ASan and UBSan) and runs
# each for a bounded time on
# its seed corpus; new inputs go to build/ci/fuzz/<target>. (Every normal
# build replays the seed corpora too.)
# usage: scripts/fuzz.sh [seconds per target]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
out="$root/build/ci/fuzz"
. "$root/scripts/trees.sh"
kiv_tree fuzz fuzz_project_version fuzz_geometry_lines fuzz_plugin_file
run() { # target seed-corpus max-len
    mkdir -p "$out/$1"
    echo "$1:"
    "$out/build/tests/fuzz/$1" -max_total_time="$seconds" -max_len="$3" -print_final_stats=1 \
        -artifact_prefix="$out/$1-" \
        "$out/$1" "$root/tests/fuzz/$2" 2>"$out/$1.log" || { tail -40 "$out/$1.log"; exit 1; }
    grep -E '^(Done|stat::number_of_executed_units)' "$out/$1.log" || tail -3 "$out/$1.log"
}
run fuzz_project_version corpus 512
run fuzz_geometry_lines geometry-corpus 1024
run fuzz_plugin_file plugin-corpus 16384
