#!/bin/sh
# The installed host guide names only what is installed: every path under
# /usr, every header, manual page, example and library it names is in the
# installed tree, and it points at nothing of the source tree (its tests,
# docs, scripts or subsystem folders).
# usage: check-host-guide.sh <installed prefix>
set -eu
prefix=$1
installed=$(find "$prefix/share/doc" -name 'host-guide.md*' | head -n 1)
[ -n "$installed" ] || { echo "no host guide is installed under $prefix/share/doc"; exit 1; }
# The Debian packages ship it compressed.
guide=$(mktemp)
trap 'rm -f "$guide"' EXIT
case $installed in *.gz) gzip -dc "$installed" >"$guide" ;; *) cp "$installed" "$guide" ;; esac
failed=0
missing() {
    echo "the host guide names $1, which is not installed"
    failed=1
}

# Paths under /usr, read as paths under the prefix (the library directory's
# multiarch part aside).
for path in $(grep -o '/usr/[A-Za-z0-9_./+-]*' "$guide" | sort -u); do
    case $path in */lib/*) continue ;; esac
    [ -e "$prefix/${path#/usr/}" ] || missing "$path"
done
for header in $(grep -o '<kivcolorsrvc/[A-Za-z0-9_./]*>' "$guide" | tr -d '<>' | sort -u); do
    [ -f "$prefix/include/$header" ] || missing "$header"
done
for page in $(grep -o 'man [37] [A-Za-z_][A-Za-z0-9_]*' "$guide" | awk '{ print $2 "/" $3 }' |
    sort -u); do
    section=${page%%/*}
    name=${page#*/}
    ls "$prefix/share/man/man$section/$name.$section"* >/dev/null 2>&1 || missing "man $section $name"
done
for example in $(grep -o 'examples/[a-z-]*/' "$guide" | sort -u); do
    [ -n "$(find "$prefix/share/doc" -type d -path "*/$example" 2>/dev/null)" ] ||
        [ -n "$(find "$prefix/share/doc" -type d -path "*/${example%/}")" ] || missing "$example"
done
for library in $(grep -o 'lib[a-z-]*\.\(so\.1\|a\)' "$guide" | sort -u); do
    [ -n "$(find "$prefix" -name "$library*" | head -n 1)" ] || missing "$library"
done
# Nothing of the source tree: its folders, its test names, its own docs.
if grep -n -E '(^|[ `(])(tests|docs|scripts|hostkit|colordlg|service|version|host|bench)/|[A-Z][A-Za-z]*\.[A-Z][A-Za-z]*/|\b(abi|package|picker|source)\.[a-z_]+\b' "$guide"; then
    echo "the host guide points into the source tree (above)"
    failed=1
fi
[ $failed -eq 0 ] && echo "the host guide names only installed files"
exit $failed
