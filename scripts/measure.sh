# Sourced by the measuring scripts (first-show, slow-link, demo-start): the
# figures out of the benchmarks' key=value lines, and the delaying proxy in
# front of the private Xvfb (with-xvfb.sh's $DISPLAY).
#   field NAME FILE              the values of NAME=... in FILE, one a line
#   median / range               of the numbers on standard input
#   start_slow_link PROXY MS     PROXY (slow_link_proxy) delays each way by
#                                MS; sets slow_display to its display
#   stop_slow_link

field() { sed -n "s/.*\\<$1=\\([0-9]*\\).*/\\1/p" "$2"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
range() { sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%d-%d", lo, hi}'; }

slow_link_pid=""
start_slow_link() {
    slow_link_number=200
    while [ -e "/tmp/.X11-unix/X$slow_link_number" ]; do
        slow_link_number=$((slow_link_number + 1))
    done
    slow_link_out=$(mktemp)
    "$1" "${DISPLAY#:}" "$slow_link_number" "$2" >"$slow_link_out" &
    slow_link_pid=$!
    # Bounded: a proxy that dies or never says ready fails the measurement
    # within 30 s instead of hanging it.
    slow_link_waited=0
    while ! grep -q ready "$slow_link_out" 2>/dev/null; do
        if ! kill -0 "$slow_link_pid" 2>/dev/null || [ "$slow_link_waited" -ge 600 ]; then
            echo "slow-link proxy did not start" >&2
            rm -f "$slow_link_out"
            return 1
        fi
        sleep 0.05
        slow_link_waited=$((slow_link_waited + 1))
    done
    rm -f "$slow_link_out"
    slow_display=:$slow_link_number
}

stop_slow_link() {
    if [ -n "$slow_link_pid" ]; then
        kill "$slow_link_pid" 2>/dev/null || true
        wait "$slow_link_pid" 2>/dev/null || true
        slow_link_pid=""
    fi
}
