#!/bin/sh
# Builds the plug-in and the demo host, then runs the demo: interactive on
# $DISPLAY, or headless on a private Xvfb (scripted session and a PNG
# screenshot) when there is no display. Arguments go to kivcolor-demo, e.g.
#   scripts/demo.sh --headless --screenshot docs/screenshot.png
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" demo
out="$root/build/demo"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
exec "$out/bin/kivcolor-demo" "$@"
