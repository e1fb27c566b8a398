#!/bin/sh
# Rewrites abi/kivcolorsrvc.abi, the frozen description of the library's
# binary interface, from a fresh build, and prints what changed. Run it only
# for a change of the ABI made on purpose (see docs/abi.md), and read the
# report before committing.
# usage: scripts/update-abi.sh [build dir]   (default: build/ci/main)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/ci/main}
cmake --build "$build" --target kivcolorsrvc >/dev/null
lib=$(find "$build/bin" -name 'libkivcolorsrvc.so.*.*' | head -n 1)
new=$(mktemp)
trap 'rm -f "$new"' EXIT
"$root/tests/abi/check-abi.sh" --write "$lib" "$new" "$root/include/kivcolorsrvc"
abidiff --headers-dir1 "$root/include/kivcolorsrvc" --headers-dir2 "$root/include/kivcolorsrvc" \
    "$root/abi/kivcolorsrvc.abi" "$new" || true
cp "$new" "$root/abi/kivcolorsrvc.abi"
echo "abi/kivcolorsrvc.abi updated from $lib"
