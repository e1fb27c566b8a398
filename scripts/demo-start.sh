#!/bin/sh
# The demo as a user starts it, from exec to its main window drawn and, after
# Ctrl+P, to the dialog painted (bench/DemoStart.cpp), locally and through a
# delaying proxy at 50 ms round trips (bench/SlowLink.cpp), in fresh
# processes; then, at 50 ms, the round trips it waited for by who asked
# (bench/ReplyCounter.cpp, preloaded): Motif and Xt, the demo, the plug-in.
# A measurement; with --budgets-only it checks the one budget instead: from
# Ctrl+P to the dialog painted the demo and the plug-in wait for no reply
# (locally: round trips are counted, not timed), and exits 1 if they do.
# usage: scripts/demo-start.sh [--runs N]
#        scripts/demo-start.sh --budgets-only BENCH_BUILD_DIR DEMO
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
budgets_only=false
case "${1:-}" in
--runs) runs=$2 ;;
--budgets-only) budgets_only=true ;;
esac
work=$(mktemp -d)
. "$root/xsession/with-xvfb.sh"
. "$root/scripts/measure.sh"
if $budgets_only; then
    tools="$2/bench"
    demo=$3
    trap 'stop_xvfb; rm -rf "$work"' EXIT
    start_xvfb 1280x800x24
    export HOME="$work"
    KIV_TRACE_OUT="$work/show.trace" KIV_DEMO_PRELOAD="$tools/libkiv_reply_counter.so" \
        "$tools/demo_start_bench" show "$demo" "$DISPLAY" "$DISPLAY" "$work/Xdefaults" >/dev/null
    status=0
    for owner in toolkit demo plug-in; do
        shown=$(awk -v o="$owner" '$2 == "after-mark" && $3 == o {s += $1} END {print s + 0}' \
            "$work/show.trace")
        if [ $owner = toolkit ]; then
            echo "round trips from Ctrl+P to the dialog painted, Motif and Xt: $shown"
        elif [ $shown -eq 0 ]; then
            echo "budget ok:     the $owner waits for no reply from Ctrl+P to the dialog painted (0)"
        else
            echo "budget FAILED: the $owner waits $shown times from Ctrl+P to the dialog painted:"
            awk -v o="$owner" '$2 == "after-mark" && $3 == o' "$work/show.trace" | sed 's/^/    /'
            status=1
        fi
    done
    exit $status
fi
"$root/scripts/deps.sh" test
. "$root/scripts/trees.sh"
kiv_tree bench demo_start_bench kiv_reply_counter slow_link_proxy
kiv_tree demo kivcolor-demo
tools="$(kiv_tree_dir bench)/bench"
demo="$(kiv_tree_dir demo)/bin/kivcolor-demo"
trap 'stop_slow_link; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 1280x800x24
server=$DISPLAY
start_slow_link "$tools/slow_link_proxy" 25
export HOME="$work"  # no user's files

for link in local slow; do
    [ $link = local ] && display=$server || display=$slow_display
    run=1
    while [ $run -le "$runs" ]; do
        rm -f "$work/Xdefaults"
        "$tools/demo_start_bench" dialog "$demo" "$server" "$display" "$work/Xdefaults" \
            >>"$work/$link.runs"
        run=$((run + 1))
    done
done
rm -f "$work/Xdefaults"
KIV_TRACE_OUT="$work/start.trace" KIV_DEMO_PRELOAD="$tools/libkiv_reply_counter.so" \
    "$tools/demo_start_bench" start "$demo" "$server" "$slow_display" "$work/Xdefaults" >/dev/null
rm -f "$work/Xdefaults"
KIV_TRACE_OUT="$work/dialog.trace" KIV_DEMO_PRELOAD="$tools/libkiv_reply_counter.so" \
    "$tools/demo_start_bench" show "$demo" "$server" "$slow_display" "$work/Xdefaults" >/dev/null

echo "the demo from exec, 1280x800x24, no window manager, median of $runs fresh processes"
echo
echo "| link | exec to main window drawn | Ctrl+P to dialog painted | exec to dialog painted |"
echo "|---|---|---|---|"
for link in local slow; do
    [ $link = local ] && name="local" || name="50 ms round trips"
    echo "| $name | $(field main_ms "$work/$link.runs" | median) ms | $(field dialog_ms "$work/$link.runs" | median) ms | $(field total_ms "$work/$link.runs" | median) ms |"
done
echo
echo "round trips at 50 ms, by who asked (start: until the main window is drawn; the"
echo "dialog's: from Ctrl+P until it is painted):"
echo
echo "| who | start | dialog |"
echo "|---|---|---|"
for owner in toolkit demo plug-in; do
    start=$(awk -v o="$owner" '$2 == o {s += $1} END {print s + 0}' "$work/start.trace")
    shown=$(awk -v o="$owner" '$2 == "after-mark" && $3 == o {s += $1} END {print s + 0}' \
        "$work/dialog.trace")
    echo "| $owner | $start | $shown |"
done
echo
echo "the largest (whole run):"
sort -rn "$work/dialog.trace" | head -n 8 | sed 's/^/    /'
