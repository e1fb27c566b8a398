#!/bin/sh
# Builds an optimised tree and runs the benchmarks: bench/palette_bench
# (Google Benchmark: time and allocations of the hot paths), then, with
# --first-show, the first show side by side (scripts/first-show.sh).
# usage: scripts/bench.sh [--first-show] [Google Benchmark options]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
. "$root/scripts/trees.sh"
kiv_tree bench palette_bench first_show_bench kiv_reply_counter
out=$(kiv_tree_dir bench)
if [ "${1:-}" = --first-show ]; then
    exec "$root/scripts/first-show.sh" "$out"
fi
exec "$out/bench/palette_bench" "$@"
