#!/bin/sh
# Installs the Debian 12 packages that building, running and testing need.
# As root it runs apt-get itself; otherwise it prints the line to run.
# The packages' build dependencies are read from debian/control.
# usage: scripts/deps.sh demo|test
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
packages="g++ make cmake libmotif-dev libxt-dev libx11-dev libxpm-dev libxtst-dev libpng-dev libxrandr-dev \
    libxinerama-dev xvfb xfonts-base x11-xkb-utils fonts-dejavu-core x11-common"
if [ "${1:-demo}" = test ]; then
    # Build-Depends without versions; debhelper-compat comes with debhelper.
    build_deps=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$root/debian/control" |
        sed 's/^Build-Depends://; /^[A-Z]/d; s/([^)]*)//g; s/,/ /g; s/debhelper-compat/debhelper/')
    packages="$packages googletest libgtest-dev valgrind clang libclang-rt-14-dev clang-format \
        pkg-config libbenchmark-dev libxdamage-dev libxres-dev acl build-essential dpkg-dev \
        fakeroot lintian abigail-tools \
        openbox twm mwm fvwm fluxbox wmaker marco mate-settings-daemon-common i3-wm \
        git man-db stress-ng xserver-xephyr tigervnc-standalone-server $build_deps"
fi
missing=""
for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case $status in
    *"ok installed"*) ;;
    *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    echo "installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq $missing
else
    echo "missing packages; run:"
    echo "  sudo apt-get install -y$missing"
    exit 1
fi
