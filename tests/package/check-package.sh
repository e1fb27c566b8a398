#!/bin/sh
# Installs the build into a scratch prefix, then builds a host against it
# twice, with CMake alone and with pkg-config alone, and runs each: it loads
# the installed plug-in from the published directory and picks a color.
# usage: check-package.sh <build dir> <source dir>
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
. "$src/tests/package/with-xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
start_xvfb

expected="init 0
ColorDlg v1.17 (2009/03/19)
picked 255 128 128"
check_run() {
    got=$("$@" 2>&1) || { echo "$1 failed: $got"; exit 1; }
    [ "$got" = "$expected" ] || { echo "$1 printed: $got"; exit 1; }
}

# CMake alone.
cmake -S "$src/tests/package/consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    >/dev/null
cmake --build "$work/cmake" >/dev/null
check_run "$work/cmake/consumer_host" "$(cat "$work/cmake/plugin-path")"

# pkg-config alone: the headers from kivcolorsrvc, a host's link flags from
# kivcolorsrvc-host, the plug-in from plugindir and plugin.
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kivcolorsrvc.pc)")
export PKG_CONFIG_PATH
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pc_host" "$src/tests/package/consumer/main.cpp" \
    $(pkg-config --cflags --libs kivcolorsrvc-host)
plugin="$(pkg-config --variable=plugindir kivcolorsrvc)/$(pkg-config --variable=plugin kivcolorsrvc)"
[ -f "$plugin" ] || { echo "pkg-config names $plugin, which is not installed"; exit 1; }
check_run "$work/pc_host" "$plugin"
[ -z "$(pkg-config --libs kivcolorsrvc)" ] ||
    { echo "kivcolorsrvc.pc links the plug-in: $(pkg-config --libs kivcolorsrvc)"; exit 1; }

# No build-machine path in the installed CMake package.
if grep -rln -e "$build" -e "$src" -e "/usr/lib/[^ ]*/lib[A-Za-z]*\.so" -e "/usr/include" \
    --include='*.cmake' --include='*.pc' "$prefix"; then
    echo "the installed package names paths of the machine it was built on"
    exit 1
fi
echo "package ok: CMake and pkg-config hosts picked a color"
