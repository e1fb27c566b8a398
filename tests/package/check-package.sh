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
# The installed pages' examples and synopses against the installed headers
# and C face.
"$src/tests/package/check-man-examples.sh" "$work/prefix/share/man" "$work/prefix/include" \
    c++ cc "$(find "$work/prefix" -name libkivpicker.a)"
