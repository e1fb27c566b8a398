#!/bin/sh
# Every public header compiles alone, as a host's first include, in C++11 to
# C++20 with -Wall -Wextra -pedantic; the C-clean ones compile alone as C99
# and C11; every other one refuses C with the one #error (CplusplusOnly.h), naming the
# headers a C program may include.
# usage: check-headers.sh <include dir> <c++ compiler> <c compiler>
set -eu
inc=$1
cxx=$2
cc=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c_clean="Export.h ProjectVersion.h XdefaultsDimension.h kivcolorsrvc_c.h kivpicker.h"
failed=0
for header in "$inc"/kivcolorsrvc/*.h "$inc"/kivcolorsrvc/internal/*.h; do
    name=${header#"$inc"/kivcolorsrvc/}
    # A declaration after it: ISO C has no empty translation unit.
    printf '#include <kivcolorsrvc/%s>\nint kivHeaderUser;\n' "$name" >"$work/use.cpp"
    for std in c++11 c++14 c++17 c++20; do
        "$cxx" -std=$std -Wall -Wextra -pedantic -Werror -I"$inc" -fsyntax-only "$work/use.cpp" \
            2>"$work/err" || { echo "$name does not compile alone in $std:"; cat "$work/err"; failed=1; }
    done
    cp "$work/use.cpp" "$work/use.c"
    case " $c_clean " in
    *" $name "*)
        for std in c99 c11; do
            "$cc" -std=$std -Wall -Wextra -pedantic -Wstrict-prototypes -Werror -I"$inc" \
                -fsyntax-only "$work/use.c" 2>"$work/err" ||
                { echo "$name does not compile alone as $std:"; cat "$work/err"; failed=1; }
        done
        ;;
    *)
        if "$cc" -std=c11 -I"$inc" -fsyntax-only "$work/use.c" 2>"$work/err" ||
            ! grep -q "is a C++ header; a C program may include" "$work/err"; then
            echo "$name does not refuse C with its #error:"; cat "$work/err"; failed=1
        fi
        ;;
    esac
done
[ $failed -eq 0 ] && echo "every header compiles alone in C++11 to C++20; C gets only the C-clean ones"
exit $failed
