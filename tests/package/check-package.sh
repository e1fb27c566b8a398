#!/bin/sh
# Installs the build into a scratch prefix and builds and runs a consumer
# host project against the installed CMake package and pkg-config file.
# usage: check-package.sh <build dir> <source dir>
set -eu
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$src/tests/package/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" \
    >/dev/null
cmake --build "$work/consumer" >/dev/null
got=$("$work/consumer/consumer_host")
expected="init -1122
ColorDlg v1.17 (2009/03/19)"
[ "$got" = "$expected" ] || { echo "consumer printed: $got"; exit 1; }
pc=$(find "$work/prefix" -name kivcolorsrvc.pc)
cflags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags kivcolorsrvc)
[ -f "$(echo "$cflags" | sed 's/^-I//; s/ .*//')/kivcolorsrvc/kivcolorsrvc.h" ] ||
    { echo "pkg-config gives '$cflags', which does not reach the headers"; exit 1; }
echo "package ok: $got"
