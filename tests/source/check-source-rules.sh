#!/bin/sh
# The tree's own rules, each a ctest entry:
#   includes  every quoted include names its file from the project root
#             ("host/files/UserFile.h"), as the build's one include
#             directory finds it; the generated fallback resources and
#             the palette's colour names are the two found below the build
#             tree instead, and the examples' shared helper is found beside
#             them, as their installed copies find it
#   private   a header named *Private.h is the unexported half of the public
#             header of the same name (colordlg/ColorDlgPrivate.h beside
#             kivcolorsrvc/ColorDlg.h), and nothing else
#   purpose   every source, script and CMake file opens with a comment that
#             says what it is for
# The examples and the package consumer are left out: they build on their
# own, against an installed kit.
# usage: check-source-rules.sh <project root> includes|private|purpose
set -eu
root=$1
rule=$2
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard)
else
    files=$(find . -path ./build -prune -o -type f -print | sed 's|^\./||')
fi
mine=$(printf '%s\n' "$files" | grep -v -e '^examples/' -e '^tests/package/consumer/' -e '^build/' || true)
failed=0
complain() {
    echo "$1"
    failed=1
}
case $rule in
includes)
    for file in $(printf '%s\n' "$mine" | grep -E '\.(c|cpp|h)$'); do
        for name in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
            case $name in host/app/FallbackResources.h | colordlg/PaletteColorNames.inc) continue ;; esac
            # The installed examples find their shared helper beside them.
            case $file:$name in examples/*:../monitors/monitors.h) continue ;; esac
            [ -f "$name" ] || complain "$file: #include \"$name\" is not a path from the project root"
        done
    done
    ;;
private)
    for file in $(printf '%s\n' "$mine" | grep 'Private\.h$'); do
        base=$(basename "$file" Private.h)
        [ -f "include/kivcolorsrvc/$base.h" ] ||
            complain "$file: no public kivcolorsrvc/$base.h of which it is the private half"
    done
    ;;
purpose)
    for file in $(printf '%s\n' "$mine" | grep -E '\.(c|cpp|h|sh|cmake)$|(^|/)CMakeLists\.txt$'); do
        first=$(grep -v '^#!' "$file" | head -n 1)
        case $file in
        *.sh | *.cmake | *CMakeLists.txt) pattern='^#' ;;
        *) pattern='^(//|/\*)' ;;
        esac
        printf '%s\n' "$first" | grep -Eq "$pattern" || complain "$file: opens with no line saying what it is for"
    done
    ;;
*)
    echo "usage: check-source-rules.sh <project root> includes|private|purpose" >&2
    exit 2
    ;;
esac
exit $failed
