#!/bin/sh
# Runs the tests that drive the demo through real input and window managers
# (the host label: window manager, interactive and demo tests) N times
# while the machine is busy: stress-ng keeps every core in use and a few
# idle Xvfb servers stand by, as on a shared machine. Prints one line per
# round and the count of rounds passed; exits 1 if any failed.
# usage: scripts/stress-test.sh [N] [--cores LIST]
#   --cores LIST  run the tests and the load on these cores only (taskset),
#                 e.g. --cores 0,1 for a two-core machine
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=20
cores=""
while [ $# -gt 0 ]; do
    case $1 in
    --cores) cores=$2; shift ;;
    *) rounds=$1 ;;
    esac
    shift
done
"$root/scripts/deps.sh" test
. "$root/scripts/trees.sh"
. "$root/xsession/with-xvfb.sh"
kiv_tree main
out=$(kiv_tree_dir main)

pin=""
[ -n "$cores" ] && pin="taskset -c $cores"
load_cpus=$(kiv_jobs)
if [ -n "$cores" ]; then
    load_cpus=$(echo "$cores" | tr ',' '\n' | wc -l)
fi
jobs=$((load_cpus * 2))

work=$(mktemp -d)
servers=""
cleanup() {
    [ -n "${load_pid:-}" ] && kill "$load_pid" 2>/dev/null || true
    for pid in $servers; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

$pin stress-ng --cpu "$load_cpus" --cpu-method all --timeout 0 --quiet &
load_pid=$!
# Idle servers, started as the package checks start theirs; the tests
# start their own and never use these, nor this shell's DISPLAY.
display_before=${DISPLAY-}
for i in 1 2 3; do
    start_xvfb
    servers="$servers $xvfb_pid"
done
if [ -n "$display_before" ]; then DISPLAY=$display_before; else unset DISPLAY; fi

passed=0
round=1
while [ "$round" -le "$rounds" ]; do
    if $pin ctest --test-dir "$out" -L host -j "$jobs" --output-on-failure \
        >"$work/round.log" 2>&1; then
        passed=$((passed + 1))
        echo "round $round: passed"
    else
        echo "round $round: FAILED"
        grep -E 'Failure|within|\(Failed\)' "$work/round.log" | head -20 || true
        cp "$work/round.log" "$out/stress-round-$round.log"
    fi
    round=$((round + 1))
done
echo "$passed passed, $((rounds - passed)) failed"
[ "$passed" -eq "$rounds" ]
