#!/bin/sh
# Builds the plug-in and the demo host, then runs the demo: interactive on
# $DISPLAY, or, when there is no display, a scripted session on a private
# Xvfb server that writes a screenshot into the build tree. Arguments go to
# kivcolor-demo (see kivcolor-demo --help), e.g.
#   scripts/demo.sh -xrm '*quit.labelString: Exit'
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" demo
. "$root/scripts/trees.sh"
kiv_tree demo
out=$(kiv_tree_dir demo)
if [ -z "${DISPLAY:-}" ]; then
    echo "no \$DISPLAY: running the scripted session on a private Xvfb"
    exec "$out/bin/kivcolor-demo" --headless --screenshot "$out/kivcolor-demo.png" "$@"
fi
exec "$out/bin/kivcolor-demo" "$@"
