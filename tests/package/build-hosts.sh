#!/bin/sh
# Builds a host against an installed prefix twice, with CMake alone and with
# pkg-config alone, and runs each on a private Xvfb: it loads the installed
# plug-in from the published directory, launches the picker and picks a
# color. Also checks that nothing installed names a path of the build
# machine.
# usage: build-hosts.sh <installed prefix> <source dir> <scratch dir> [build-machine paths...]
set -eu
prefix=$1
src=$2
work=$3
shift 3
. "$src/xsession/with-xvfb.sh"
trap 'stop_xvfb' EXIT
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

# No build-machine path in the installed CMake and pkg-config files.
for path in "$@" "/usr/lib/[^ ]*/lib[A-Za-z]*\\.so" "/usr/include"; do
    if grep -rln -e "$path" --include='*.cmake' --include='*.pc' "$prefix"; then
        echo "the installed package names a path of the machine it was built on: $path"
        exit 1
    fi
done
echo "hosts built with CMake and with pkg-config picked a color"
