#!/bin/sh
# Builds a host against an installed prefix twice, with CMake alone and with
# pkg-config alone, and runs each on a private Xvfb: it loads the installed
# plug-in from the published directory, launches the picker and picks a
# color. Also checks that nothing installed names a path of the build
# machine.
# Then builds the installed example host both ways, and checks what the
# package tells a host developer: the CMake package has no target that links
# the plug-in, and the pkg-config files name clean absolute paths under the
# prefix they were installed for (KIV_DECLARED_PREFIX, when the files were
# unpacked elsewhere: /usr for the Debian packages).
# usage: build-hosts.sh <installed prefix> <source dir> <scratch dir> [build-machine paths...]
set -eu
prefix=$1
declared=${KIV_DECLARED_PREFIX:-$1}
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
# The C face's host: the same pick, the nearest and the next colour.
expected_c="before the first show -122: The color dialog has not been shown yet.
picked 255 128 128
nearest 255 128 128
next"
check_run_c() {
    got=$("$@" 2>&1) || { echo "$1 failed: $got"; exit 1; }
    [ "$got" = "$expected_c" ] || { echo "$1 printed: $got"; exit 1; }
    ! readelf -d "$1" | grep -q 'NEEDED.*libstdc++' ||
        { echo "$1 needs libstdc++: the C face is not plain C to its hosts"; exit 1; }
}
check_run_c "$work/cmake/consumer_picker" "$(cat "$work/cmake/plugin-path")"

# The package's variables, then no target for the plug-in.
if grep -rqs "kivcolorsrvc::kivcolorsrvc" "$prefix"/lib*/cmake "$prefix"/lib/*/cmake; then
    echo "the CMake package offers a target that links the plug-in"
    exit 1
fi

# The pkg-config files as installed: clean absolute paths under the prefix.
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kivcolorsrvc.pc)")
export PKG_CONFIG_PATH
for variable in prefix includedir libdir plugindir; do
    value=$(pkg-config --variable=$variable kivcolorsrvc)
    case $value in
    "$declared" | "$declared"/*) ;;
    *) echo "kivcolorsrvc.pc: $variable is $value, not under $declared"; exit 1 ;;
    esac
    case $value in
    *//* | */./* | */../* | */.. | */.)
        echo "kivcolorsrvc.pc: $variable is not a clean path: $value"; exit 1 ;;
    esac
done
# Where the files were unpacked elsewhere, pkg-config is told the prefix.
if [ "$declared" != "$prefix" ]; then
    PKG_CONFIG="pkg-config --define-variable=prefix=$prefix"
else
    PKG_CONFIG=pkg-config
fi

# pkg-config alone: the headers from kivcolorsrvc, a host's link flags from
# kivcolorsrvc-host, the plug-in from plugindir and plugin.
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pc_host" "$src/tests/package/consumer/main.cpp" \
    $($PKG_CONFIG --cflags --libs kivcolorsrvc-host)
plugin="$($PKG_CONFIG --variable=plugindir kivcolorsrvc)/$($PKG_CONFIG --variable=plugin kivcolorsrvc)"
[ -f "$plugin" ] || { echo "pkg-config names $plugin, which is not installed"; exit 1; }
[ ! -e "$(dirname "$plugin")/libkivcolorsrvc.so" ] ||
    { echo "a libkivcolorsrvc.so link is installed: -lkivcolorsrvc would link the plug-in"; exit 1; }
check_run "$work/pc_host" "$plugin"
# The C face with the C compiler: kivpicker gives everything.
# shellcheck disable=SC2046
cc -std=c99 -o "$work/pc_picker" "$src/tests/package/consumer/picker.c" \
    $($PKG_CONFIG --cflags --libs kivpicker)
check_run_c "$work/pc_picker" "$plugin"
# The host's flags keep the X libraries and nothing after them: a library
# the program does not use, named after them, is dropped as --as-needed says.
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/pc_host_as_needed" "$src/tests/package/consumer/main.cpp" \
    -Wl,--as-needed $($PKG_CONFIG --cflags --libs kivcolorsrvc-host) -lXext
readelf -d "$work/pc_host_as_needed" | grep -q 'NEEDED.*libXm' ||
    { echo "kivcolorsrvc-host.pc does not keep Motif"; exit 1; }
! readelf -d "$work/pc_host_as_needed" | grep -q 'NEEDED.*libXext\.' ||
    { echo "kivcolorsrvc-host.pc leaves --no-as-needed on for the libraries after it"; exit 1; }
[ -z "$(pkg-config --libs kivcolorsrvc)" ] ||
    { echo "kivcolorsrvc.pc links the plug-in: $(pkg-config --libs kivcolorsrvc)"; exit 1; }

# An installed example host (NAME, its source SOURCE) copied out with the
# examples' shared helper, as the host guide says, and built with CMake and
# with its Makefile (pkg-config), into $work/NAME-cmake and
# $work/examples/NAME.
build_example() {
    example=$(find "$prefix/share/doc" -type d -path "*/examples/$1")
    [ -f "$example/$2" ] || { echo "the example $1 is not installed"; exit 1; }
    [ -d "$work/examples" ] || cp -r "$(dirname "$example")" "$work/examples"
    cmake -S "$work/examples/$1" -B "$work/$1-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$work/$1-cmake" >/dev/null ||
        { echo "the installed example $1 does not build with CMake"; exit 1; }
    make -s -C "$work/examples/$1" PKG_CONFIG="$PKG_CONFIG" >/dev/null ||
        { echo "the installed example $1 does not build with its Makefile"; exit 1; }
}

build_example minimal-host host.cpp
for built in "$work/minimal-host-cmake/minimal-host" "$work/examples/minimal-host/minimal-host"; do
    readelf -d "$built" | grep -q 'NEEDED.*libXm' ||
        { echo "$built does not keep Motif for the plug-in"; exit 1; }
    ! readelf -d "$built" | grep -q 'NEEDED.*kivcolorsrvc' ||
        { echo "$built links the plug-in"; exit 1; }
done
# The C host: C programs reach the picker through the C face.
build_example minimal-host-c host.c

# No build-machine path in the installed CMake and pkg-config files.
for path in "$@" "/usr/lib/[^ ]*/lib[A-Za-z]*\\.so" "/usr/include"; do
    if grep -rln -e "$path" --include='*.cmake' --include='*.pc' "$prefix"; then
        echo "the installed package names a path of the machine it was built on: $path"
        exit 1
    fi
done
echo "hosts built with CMake and with pkg-config picked a color; the example built both ways"
