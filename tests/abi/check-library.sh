#!/bin/sh
# Checks the built plug-in: exactly the expected dynamic symbols, no X
# library among its needed libraries, Motif 2.3's additions referenced
# weakly, and nothing that keeps it loaded
# (no STB_GNU_UNIQUE symbol, no NODELETE flag).
# usage: check-library.sh <libkivcolorsrvc.so> <abi/exported-symbols.txt>
set -u
lib=$1
status=0
# The list without its comments and blank lines, sorted as comm needs.
expected=$(mktemp)
trap 'rm -f "$expected"' EXIT
sed 's/#.*//; s/[[:space:]]*$//; /^$/d' "$2" | LC_ALL=C sort >"$expected"

actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | LC_ALL=C sort)
for sym in $(printf '%s\n' "$actual" | comm -23 - "$expected"); do
    echo "unknown symbol exported: $sym ($(echo "$sym" | c++filt))"
    status=1
done
for sym in $(printf '%s\n' "$actual" | comm -13 - "$expected"); do
    echo "missing symbol: $sym ($(echo "$sym" | c++filt))"
    status=1
done

needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for n in $needed; do
    case $n in
    libXm.so* | libXt.so* | libX11.so* | libXpm.so* | libICE.so* | libSM.so* | libXext.so*)
        echo "needs an X library the host must supply: $n"
        status=1
        ;;
    esac
done

# What only Motif 2.3 (or a Motif built with Xft) has is reached through
# weak references, so that the library loads under any Motif 2.x.
for sym in XmeTraitGet XmQTtoolTipConfig XmSetToolTipString _XmCachePixmap _XmXftDrawCreate \
    _XmXftDrawDestroy; do
    binding=$(nm -D --undefined-only "$lib" | awk -v s="$sym" '$2 == s {print $1}')
    if [ -n "$binding" ] && [ "$binding" != w ]; then
        echo "a Motif 2.3 symbol referenced strongly (the library would not load without it): $sym"
        status=1
    fi
done

if readelf -d "$lib" | grep -q 'FLAGS_1.*NODELETE'; then
    echo "marked NODELETE: the library could never be unloaded"
    status=1
fi
unique=$(readelf --dyn-syms -W "$lib" | awk '$5 == "UNIQUE" {print $8}')
for sym in $unique; do
    echo "unique symbol pins the library in memory: $sym ($(echo "$sym" | c++filt))"
    status=1
done

[ $status -eq 0 ] && echo "library checks passed: $(printf '%s\n' "$actual" | wc -l) symbols"
exit $status
