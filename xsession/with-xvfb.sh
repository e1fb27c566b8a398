# Sourced by shell scripts that need a private X server (the package checks,
# the first-show benchmark): start_xvfb starts a private Xvfb on a free
# display (access control on, no TCP) and exports DISPLAY; stop_xvfb stops
# it by its pid.
start_xvfb() {
    xvfb_fd_file=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 800x600x24 3>"$xvfb_fd_file" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    tries=0
    while [ ! -s "$xvfb_fd_file" ]; do
        tries=$((tries + 1))
        [ $tries -le 600 ] && kill -0 "$xvfb_pid" 2>/dev/null || {
            echo "Xvfb did not start"
            return 1
        }
        sleep 0.1
    done
    DISPLAY=:$(head -n 1 "$xvfb_fd_file")
    export DISPLAY
    rm -f "$xvfb_fd_file"
}

stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
