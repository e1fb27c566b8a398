# Sourced by shell scripts that need a private X server (the package checks,
# the first-show benchmark): start_xvfb starts a private Xvfb on a free
# display (access control on, no TCP) with one screen (WxHxDEPTH, default
# 800x600x24) and exports DISPLAY; stop_xvfb stops it by its pid (SIGTERM,
# then SIGKILL after a bounded wait).
start_xvfb() {
    xvfb_dir=$(mktemp -d)
    mkfifo "$xvfb_dir/displayfd"
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${1:-800x600x24}" 3>"$xvfb_dir/displayfd" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    # The server writes its display number once it accepts connections; an
    # Xvfb that fails closes the pipe, and the bound only turns a hang into
    # a failure.
    xvfb_number=$(timeout 60 head -n 1 "$xvfb_dir/displayfd" || true)
    rm -rf "$xvfb_dir"
    if [ -z "$xvfb_number" ]; then
        echo "Xvfb did not report a display"
        stop_xvfb
        return 1
    fi
    DISPLAY=:$xvfb_number
    export DISPLAY
}

stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        # wait returns when the server has gone; the watchdog only bounds it.
        (sleep 10 && kill -9 "$xvfb_pid" 2>/dev/null) >/dev/null 2>&1 &
        xvfb_watchdog=$!
        wait "$xvfb_pid" 2>/dev/null || true
        kill "$xvfb_watchdog" 2>/dev/null || true
        wait "$xvfb_watchdog" 2>/dev/null || true
        xvfb_pid=""
    fi
}
