#!/bin/sh
# What the section 3 pages show compiles as pasted:
# - every EXAMPLE's code block, the roff escapes undone, is a whole
#   translation unit (C where it includes a C header's page, C++ otherwise); one
#   with a main links too, with the flags the pages give a host;
# - every SYNOPSIS's code block, as man prints it, compiles after its own
#   includes: functions as declarations of the real ones (a wrong signature
#   would add an overload, so each name's address is taken, which an
#   overload makes ambiguous), classes in a namespace of their own, since
#   the header defines them too.
# usage: check-man-examples.sh <dir holding man3/> <include dir> <c++ compiler>
#                              <c compiler> <libkivpicker.a>
set -eu
docs=$1
inc=$2
cxx=$3
cc=$4
picker=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
examples=0
synopses=0
x_libs="-Wl,--push-state,--no-as-needed -lXm -lXpm -lXt -lX11 -Wl,--pop-state"

# The lines between .nf and .fi of section $2 of page $1, as roff.
block() {
    awk -v section="$2" '$0 == ".SH " section {inside = 1; next}
         /^\.SH / {inside = 0}
         inside && /^\.nf/ {code = 1; next}
         inside && /^\.fi/ {code = 0; next}
         inside && code {print}' "$1"
}

for page in "$docs"/man3/*.3; do
    name=$(basename "$page" .3)
    if grep -q '^\.so ' "$page"; then continue; fi

    block "$page" EXAMPLE | sed 's/\\e/\\/g; s/\\-/-/g' >"$work/example"
    if [ -s "$work/example" ]; then
        examples=$((examples + 1))
        # The pages of the C headers show C.
        if grep -q -e '#include <kivcolorsrvc/kivpicker.h>' \
            -e '#include <kivcolorsrvc/XdefaultsDimension.h>' "$work/example"; then
            source="$work/example.c"
            set -- "$cc" -std=c99 -Wall -Wextra -Werror -I"$inc" "$source"
            links="$picker -rdynamic $x_libs -ldl"
        else
            source="$work/example.cpp"
            set -- "$cxx" -std=c++17 -Wall -Wextra -Werror -I"$inc" "$source"
            links="-rdynamic $x_libs -ldl"
        fi
        mv "$work/example" "$source"
        if grep -q '^int main' "$source"; then
            # shellcheck disable=SC2086
            "$@" -o "$work/example.out" $links 2>"$work/err" ||
                { echo "$name: its EXAMPLE does not compile and link as pasted:"; cat "$work/err"; failed=1; }
        else
            "$@" -fsyntax-only 2>"$work/err" ||
                { echo "$name: its EXAMPLE does not compile as pasted:"; cat "$work/err"; failed=1; }
        fi
    fi

    { printf '.TH S 3\n.SH S\n.nf\n'; block "$page" SYNOPSIS; printf '.fi\n'; } |
        groff -man -Tascii -P-cbou 2>/dev/null | col -bx |
        sed -n '/S(3) *$/d; s/^       //p' >"$work/synopsis"
    [ -s "$work/synopsis" ] || continue
    synopses=$((synopses + 1))
    {
        grep '^#include' "$work/synopsis"
        if grep -q '^ *class ' "$work/synopsis"; then
            echo "namespace kiv_synopsis {"
            grep -v '^#include' "$work/synopsis"
            echo "}"
        else
            # Records it defines in the namespace; declarations as they are.
            grep -v '^#include' "$work/synopsis" | awk '
                { opens = gsub(/{/, "{"); closes = gsub(/}/, "}") }
                depth == 0 && opens > closes { print "namespace kiv_synopsis {" }
                { print; depth += opens - closes }
                closes > opens && depth == 0 { print "}" }'
            # Each function named, its address taken.
            grep -v '^#include' "$work/synopsis" | awk '
                { opens = gsub(/{/, "{"); closes = gsub(/}/, "}") }
                depth == 0 && opens == 0 { print }
                { depth += opens - closes }' | tr -s ' *&' '   ' |
                grep -o '[A-Za-z_][A-Za-z0-9_]*(' | tr -d '(' | sort -u |
                while read -r function; do
                    echo "[[maybe_unused]] static const auto kiv_probe_$function = &$function;"
                done
        fi
    } >"$work/synopsis.cpp"
    "$cxx" -std=c++17 -Wall -Wextra -Werror -I"$inc" -fsyntax-only "$work/synopsis.cpp" \
        2>"$work/err" ||
        { echo "$name: its SYNOPSIS does not compile:"; cat "$work/synopsis.cpp" "$work/err"; failed=1; }
done
[ $failed -eq 0 ] && echo "$examples EXAMPLE and $synopses SYNOPSIS sections compile as pasted"
exit $failed
