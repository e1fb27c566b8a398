#!/bin/sh
# Every EXAMPLE section of the section 3 pages compiles as pasted: its code
# block, the roff escapes undone, is a whole C++ translation unit against
# the headers a host includes.
# usage: check-man-examples.sh <dir holding man3/> <include dir> <c++ compiler>
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
count=0
for page in "$1"/man3/*.3; do
    awk '/^\.SH EXAMPLE/ {inside = 1; next}
         /^\.SH / {inside = 0}
         inside && /^\.nf/ {code = 1; next}
         inside && /^\.fi/ {code = 0; next}
         inside && code {print}' "$page" |
        sed 's/\\e/\\/g; s/\\-/-/g' >"$work/example.cpp"
    [ -s "$work/example.cpp" ] || continue
    count=$((count + 1))
    if ! "$3" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$2" "$work/example.cpp" \
        2>"$work/err"; then
        echo "$(basename "$page"): its EXAMPLE does not compile as pasted:"
        cat "$work/err"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "$count EXAMPLE sections compile as pasted"
exit $failed
