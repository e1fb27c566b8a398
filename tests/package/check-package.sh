#!/bin/sh
# Installs the build into a scratch prefix and builds hosts against it
# (build-hosts.sh).
# usage: check-package.sh <build dir> <source dir>
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
"$src/tests/package/build-hosts.sh" "$work/prefix" "$src" "$work" "$build" "$src"
