#!/bin/sh
# The export list (abi/exported-symbols.txt) is the one source of the
# plug-in's symbol names: every name the headers spell for dlsym
# (PluginSymbols.h, kivcolorsrvc_c.h's KIV_SYMBOL_*) is on it, and the
# Debian symbols file names exactly its names (C++ ones demangled, as
# dpkg-gensymbols writes them).
# usage: check-symbol-names.sh <exported-symbols.txt> <include dir> <debian symbols file>
set -eu
list=$1
inc=$2
deb=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -v '^#' "$list" | sed 's/[[:space:]]//g; /^$/d' | sort -u >"$work/exported"
failed=0

grep -o '"[_A-Za-z][_A-Za-z0-9]*"' "$inc/kivcolorsrvc/PluginSymbols.h" | tr -d '"' >"$work/spelled"
grep 'KIV_SYMBOL_' "$inc/kivcolorsrvc/kivcolorsrvc_c.h" | grep -o '"[_A-Za-z][_A-Za-z0-9]*"' |
    tr -d '"' >>"$work/spelled"
sort -u "$work/spelled" -o "$work/spelled"
unknown=$(comm -23 "$work/spelled" "$work/exported")
if [ -n "$unknown" ]; then
    echo "names the headers spell that the plug-in does not export:"
    echo "$unknown"
    failed=1
fi

# What dpkg-gensymbols would write for each exported name.
while read -r name; do
    case $name in
    _Z*) printf '(c++)"%s@Base"\n' "$(echo "$name" | c++filt)" ;;
    *) printf '%s@Base\n' "$name" ;;
    esac
done <"$work/exported" | sort >"$work/expected"
# The plug-in's section only: the file also lists the C face's scope library.
awk '/^libkivcolorsrvc\.so\.1 / { on = 1; next } /^[^ *]/ { on = 0 } on' "$deb" |
    sed -n 's/^ \(.*@Base"\{0,1\}\) [^ ]*$/\1/p' | sort >"$work/listed"
if ! cmp -s "$work/expected" "$work/listed"; then
    echo "the Debian symbols file and the export list differ (< export list, > symbols file):"
    diff "$work/expected" "$work/listed" || true
    failed=1
fi
[ $failed -eq 0 ] && echo "the headers and the Debian symbols file name the exported symbols, and only those"
exit $failed
