#!/bin/sh
# The first show of the color dialog on a slow link: the library, the copy
# whose swatches are made the XPM way (the library before), Motif's own
# XmColorSelector, and the same tree with its pixmaps in Motif's cache (the
# floor of such a dialog), each through a delaying proxy
# (bench/SlowLink.cpp) at 0, 10 and 50 ms round trips in front of a private
# Xvfb, in fresh processes, in one run. Prints the table of medians.
# A measurement: it checks nothing.
# usage: scripts/slow-link.sh [--runs N] [--screen WxHxD] [build dir]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
screen=1280x800x24
build=""
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift ;;
    --screen) screen=$2; shift ;;
    *) build=$1 ;;
    esac
    shift
done
if [ -z "$build" ]; then
    "$root/scripts/deps.sh" test
    . "$root/scripts/trees.sh"
    kiv_tree bench first_show_bench kiv_reply_counter slow_link_proxy
    build=$(kiv_tree_dir bench)
fi
bench="$build/bench/first_show_bench"
counter="$build/bench/libkiv_reply_counter.so"
proxy="$build/bench/slow_link_proxy"
plugin=$(find "$build/bin" -name 'libkivcolorsrvc.so.*.*' | head -n 1)
work=$(mktemp -d)
. "$root/xsession/with-xvfb.sh"
. "$root/scripts/measure.sh"
trap 'stop_slow_link; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb "$screen"
server=$DISPLAY

modes="library xpm selector cached"
for oneway in 0 5 25; do
    if [ "$oneway" -eq 0 ]; then
        display=$server
    else
        start_slow_link "$proxy" "$oneway"
        display=$slow_display
    fi
    run=1
    while [ $run -le "$runs" ]; do
        for mode in $modes; do
            DISPLAY=$display LD_PRELOAD="$counter" "$bench" $mode "$plugin" \
                >>"$work/$mode.$oneway"
        done
        run=$((run + 1))
    done
    stop_slow_link
done

echo "first show on a slow link, $screen, median of $runs fresh processes each"
echo
echo "| program | round trips | 0 ms | 10 ms | 50 ms | 50 ms / floor |"
echo "|---|---|---|---|---|---|"
floor=$(field wall_us "$work/cached.25" | median)
for mode in $modes; do
    case $mode in
    library) name="this library" ;;
    xpm) name="copy, swatches the XPM way (the library before)" ;;
    selector) name="Motif's XmColorSelector" ;;
    cached) name="the same tree, pixmaps from Motif's cache (the floor)" ;;
    esac
    line="| $name | $(field roundtrips "$work/$mode.0" | median) |"
    for oneway in 0 5 25; do
        line="$line $(field wall_us "$work/$mode.$oneway" | median | awk '{printf "%.1f ms", $1 / 1000}') |"
    done
    ratio=$(field wall_us "$work/$mode.25" | median | awk -v f="$floor" '{printf "%.2f", $1 / f}')
    echo "$line $ratio |"
done
