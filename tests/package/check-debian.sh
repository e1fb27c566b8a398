#!/bin/sh
# Builds the Debian packages from a copy of the source tree, checks them
# with lintian (no error, no warning) and the library they ship (export set,
# frozen ABI), unpacks them into a scratch root, runs the installed demo
# headless from there and builds hosts against the unpacked -dev package.
# usage: check-debian.sh <source dir>
set -eu
src=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/libkivcolorsrvc-$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
mkdir "$tree"
# What git tracks, and new files it does not ignore; never a build tree.
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$tree")
else
    tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi

(cd "$tree" && dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
    { tail -40 "$work/build.log"; exit 1; }
lintian --allow-root --fail-on error,warning "$work"/*.changes ||
    { echo "lintian found problems"; exit 1; }

root="$work/root"
for deb in "$work"/*.deb; do
    case $deb in *-dbgsym_*) continue ;; esac
    dpkg-deb -x "$deb" "$root"
done
depends=$(dpkg-deb -f "$work"/libkivcolorsrvc1_*.deb Depends)
for needed in libxm4 libxt6 libx11-6 libxpm4; do
    case " $depends," in *" $needed"[\ ,]*) ;; *)
        echo "libkivcolorsrvc1 does not depend on $needed: $depends"
        exit 1
        ;;
    esac
done

lib=$(find "$root/usr/lib" -name 'libkivcolorsrvc.so.1')
"$src/tests/abi/check-library.sh" "$lib" "$src/abi/exported-symbols.txt"
# The shipped library is stripped; its build-tree twin has the debug info.
"$src/tests/abi/check-abi.sh" "$(find "$tree/obj-"* -name 'libkivcolorsrvc.so.1.*')" \
    "$src/abi/kivcolorsrvc.abi" "$src/include/kivcolorsrvc"

# The installed demo finds the installed plug-in, relative to itself.
out=$(cd "$work" && "$root/usr/bin/kivcolor-demo" --headless --screenshot "$work/shot.png" 2>&1) ||
    { echo "installed demo failed: $out"; exit 1; }
case $out in *"picked 70 130 180 #4682B4"*) ;; *)
    echo "installed demo printed: $out"
    exit 1
    ;;
esac
[ -s "$work/shot.png" ] || { echo "installed demo wrote no screenshot"; exit 1; }
# It names the plug-in by a clean path.
version=$("$root/usr/bin/kivcolor-demo" --version 2>&1)
case $version in *"plug-in $root/usr/lib/"*"/libkivcolorsrvc.so.1:"*) ;; *)
    echo "installed demo names its plug-in as: $version"
    exit 1
    ;;
esac
case $version in *"/../"*) echo "installed demo's plug-in path is not clean: $version"; exit 1 ;; esac
# The shipped manual pages, the -dev package's with their aliases.
[ -f "$root/usr/share/man/man3/InitKivPlugin.3.gz" ] && [ -f "$root/usr/share/man/man3/ColorDlg_HideDialog.3.gz" ] ||
    { echo "the -dev package ships no section 3 pages"; exit 1; }
"$src/tests/package/check-manuals.sh" "$root/usr/share/man" \
    "$root/usr/share/man/man1/kivcolor-demo.1.gz"
"$src/tests/package/check-host-guide.sh" "$root/usr"
KIV_DECLARED_PREFIX=/usr "$src/tests/package/build-hosts.sh" "$root/usr" "$src" "$work" "$tree"
echo "debian packages ok: $(cd "$work" && ls ./*.deb | sed 's|^\./||' | tr '\n' ' ')"
