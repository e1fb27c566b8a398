#!/bin/sh
# The demo as a user starts it, from exec to its main window drawn and, after
# Ctrl+P, to the dialog painted (bench/DemoStart.cpp), locally and through a
# delaying proxy at 50 ms round trips (bench/SlowLink.cpp), in fresh
# processes; then, at 50 ms, the round trips it waited for by who asked
# (bench/ReplyTracer.cpp, preloaded): Motif and Xt, the demo, the plug-in.
# A measurement: it checks nothing.
# usage: scripts/demo-start.sh [--runs N]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
[ "${1:-}" = --runs ] && runs=$2
"$root/scripts/deps.sh" test
. "$root/scripts/trees.sh"
kiv_tree bench demo_start_bench kiv_reply_tracer slow_link_proxy
kiv_tree demo kivcolor-demo
tools="$(kiv_tree_dir bench)/bench"
demo="$(kiv_tree_dir demo)/bin/kivcolor-demo"
work=$(mktemp -d)
proxy_pid=""
. "$root/xsession/with-xvfb.sh"
trap '[ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 1280x800x24
server=$DISPLAY
listen=200
while [ -e "/tmp/.X11-unix/X$listen" ]; do listen=$((listen + 1)); done
"$tools/slow_link_proxy" "${server#:}" "$listen" 25 >"$work/proxy.out" &
proxy_pid=$!
while ! grep -q ready "$work/proxy.out" 2>/dev/null; do sleep 0.05; done
export HOME="$work"  # no user's files

field() { sed -n "s/.*\\<$1=\\([0-9]*\\).*/\\1/p" "$2"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

for link in local slow; do
    [ $link = local ] && display=$server || display=:$listen
    run=1
    while [ $run -le "$runs" ]; do
        rm -f "$work/Xdefaults"
        "$tools/demo_start_bench" dialog "$demo" "$server" "$display" "$work/Xdefaults" \
            >>"$work/$link.runs"
        run=$((run + 1))
    done
done
rm -f "$work/Xdefaults"
KIV_TRACE_OUT="$work/start.trace" KIV_DEMO_PRELOAD="$tools/libkiv_reply_tracer.so" \
    "$tools/demo_start_bench" start "$demo" "$server" ":$listen" "$work/Xdefaults" >/dev/null
rm -f "$work/Xdefaults"
KIV_TRACE_OUT="$work/dialog.trace" KIV_DEMO_PRELOAD="$tools/libkiv_reply_tracer.so" \
    "$tools/demo_start_bench" dialog "$demo" "$server" ":$listen" "$work/Xdefaults" >/dev/null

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
echo "dialog's: from Ctrl+P until it is painted, with the quit's save):"
echo
echo "| who | start | dialog |"
echo "|---|---|---|"
for owner in toolkit demo plug-in; do
    start=$(awk -v o="$owner" '$2 == o {s += $1} END {print s + 0}' "$work/start.trace")
    all=$(awk -v o="$owner" '$2 == o {s += $1} END {print s + 0}' "$work/dialog.trace")
    echo "| $owner | $start | $((all - start)) |"
done
echo
echo "the largest (whole run):"
sort -rn "$work/dialog.trace" | head -n 8 | sed 's/^/    /'
