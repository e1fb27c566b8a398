#!/bin/sh
# The manual pages format without a warning from man (groff's warnings
# included), each alias page too, as man finds them: from the top of a
# manual tree.
# The source tree's pages (docs/man3) or an installed tree's (compressed).
# usage: check-manuals.sh <dir holding man3/> <section 1 page>
set -eu
docs=$(cd "$1" && pwd)
failed=0
check() { # dir page
    out=$(cd "$1" && LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$2" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "$2: $out"; failed=1; }
}
count=0
for page in "$docs"/man3/*.3 "$docs"/man3/*.3.gz "$docs"/man7/*.7 "$docs"/man7/*.7.gz; do
    [ -e "$page" ] || continue
    check "$docs" "$(basename "$(dirname "$page")")/$(basename "$page")"
    count=$((count + 1))
done
check "$(dirname "$2")" "$(basename "$2")"
[ $failed -eq 0 ] && echo "$count section 3 and 7 pages (aliases too) and $(basename "$2") format cleanly"
exit $failed
