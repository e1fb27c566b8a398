#!/bin/sh
# The first show of the color dialog side by side with two hand-written
# copies of its widget tree (bench/FirstShow.cpp): the library, the copy
# whose swatches are made the XPM way, and the copy with directly filled
# pixmaps. Each round runs the three in fresh processes, alternating, on a
# private Xvfb; callgrind counts the instructions of the section alone.
# Prints the table and the ratios to the XPM copy and checks the budgets;
# exits 1 when one fails.
# usage: scripts/first-show.sh [--rounds N] [--budgets-only] [build dir]
#   --budgets-only  one round, instructions and requests only (no timing)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=7
budgets_only=false
build=""
while [ $# -gt 0 ]; do
    case $1 in
    --rounds) rounds=$2; shift ;;
    --budgets-only) budgets_only=true; rounds=1 ;;
    *) build=$1 ;;
    esac
    shift
done
if [ -z "$build" ]; then
    "$root/scripts/deps.sh" test
    . "$root/scripts/trees.sh"
    kiv_tree bench first_show_bench kiv_reply_counter
    build=$(kiv_tree_dir bench)
fi
bench="$build/bench/first_show_bench"
counter="$build/bench/libkiv_reply_counter.so"
plugin=$(find "$build/bin" -name 'libkivcolorsrvc.so.*.*' | head -n 1)
work=$(mktemp -d)
. "$root/xsession/with-xvfb.sh"
. "$root/scripts/measure.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

modes="library xpm direct"
round=1
while [ $round -le "$rounds" ]; do
    for mode in $modes; do
        LD_PRELOAD="$counter" "$bench" $mode "$plugin" >>"$work/$mode.runs"
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/cg" \
            "$bench" $mode "$plugin" >/dev/null 2>&1
        sed -n 's/^summary: //p' "$work/cg" >>"$work/$mode.ir"
    done
    round=$((round + 1))
done


for mode in $modes; do
    eval "req_$mode=$(field requests "$work/$mode.runs" | median)"
    eval "rt_$mode=$(field roundtrips "$work/$mode.runs" | median)"
    eval "ir_$mode=$(median <"$work/$mode.ir")"
    eval "wall_$mode=$(field wall_us "$work/$mode.runs" | median)"
    eval "spread_$mode=$(field wall_us "$work/$mode.runs" | range)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

echo "first show of the color dialog, $rounds round(s), median of fresh processes"
echo
# A budgets-only run times nothing: its table has no wall time column.
if $budgets_only; then
    echo "| program | X requests | round trips | instructions | instructions / XPM copy |"
    echo "|---|---|---|---|---|"
else
    echo "| program | X requests | round trips | instructions | wall time, us (min-max) | instructions / XPM copy |"
    echo "|---|---|---|---|---|---|"
fi
for mode in $modes; do
    case $mode in
    library) name="this library" ;;
    xpm) name="copy, swatches the XPM way" ;;
    direct) name="copy, pixmaps filled directly" ;;
    esac
    eval "req=\$req_$mode rt=\$rt_$mode ir=\$ir_$mode wall=\$wall_$mode spread=\$spread_$mode"
    if $budgets_only; then
        echo "| $name | $req | $rt | $ir | $(ratio "$ir" "$ir_xpm") |"
    else
        echo "| $name | $req | $rt | $ir | $wall ($spread) | $(ratio "$ir" "$ir_xpm") |"
    fi
done

load=$(field load_requests "$work/library.runs" | sort -n | tail -n 1)
click=$(field click_requests "$work/library.runs" | sort -n | tail -n 1)
status=0
check() {
    if [ "$2" = ok ]; then echo "budget ok:     $1"; else echo "budget FAILED: $1"; status=1; fi
}
echo
check "loading and InitKivPlugin send no X request ($load)" "$([ "$load" -eq 0 ] && echo ok)"
check "a click's path sends no X request ($click)" "$([ "$click" -eq 0 ] && echo ok)"
check "no round trip on 24-bit TrueColor ($rt_library)" "$([ "$rt_library" -eq 0 ] && echo ok)"
# On 15- and 16-bit TrueColor the pixels are composed and confirmed without
# a wait; where the server chooses the cells (8-bit PseudoColor) all 32 are
# asked for with one wait.
for screen in 800x600x15:0 800x600x16:0 800x600x8:1; do
    stop_xvfb
    start_xvfb "${screen%:*}"
    want=${screen##*:}
    depth=${screen%:*}
    rt=$(LD_PRELOAD="$counter" "$bench" library "$plugin" | sed -n 's/.*roundtrips=\([0-9]*\).*/\1/p')
    check "$want round trip(s) on ${depth##*x}-bit ($rt)" "$([ "${rt:-99}" -le "$want" ] && echo ok)"
done
check "at most the XPM copy's requests ($req_library <= $req_xpm)" \
    "$([ "$req_library" -le "$req_xpm" ] && echo ok)"
check "at most 1.05 times the XPM copy's instructions ($(ratio "$ir_library" "$ir_xpm"))" \
    "$(awk -v a="$ir_library" -v b="$ir_xpm" 'BEGIN {if (a <= 1.05 * b) print "ok"}')"
# The document's first table is one run's: this one's, up to the
# instructions' spread between processors.
check "docs/performance.md's first table is this run's figures" "$(
    "$root/tests/source/check-performance-doc.sh" "$root/docs/performance.md" --measured \
        "$req_library" "$rt_library" "$ir_library" "$req_xpm" "$rt_xpm" "$ir_xpm" \
        "$req_direct" "$rt_direct" "$ir_direct" >&2 && echo ok)"
exit $status
