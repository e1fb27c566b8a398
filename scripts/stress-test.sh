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
out="$root/build/ci/main"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Debug -DKIV_WERROR=ON >/dev/null
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

pin=""
[ -n "$cores" ] && pin="taskset -c $cores"
load_cpus=$(nproc 2>/dev/null || echo 2)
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
for i in 1 2 3; do
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display$i" >/dev/null 2>&1 &
    servers="$servers $!"
done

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
