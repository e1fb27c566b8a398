#!/bin/sh
# Fails when a C++ source differs from its clang-format'ed form.
# usage: scripts/check-format.sh [--fix]   (--fix rewrites the files in place)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=$(git ls-files '*.h' '*.cpp' 2>/dev/null ||
    find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
if [ "${1:-}" = --fix ]; then
    clang-format -i $files
    echo "formatted"
    exit 0
fi
clang-format --dry-run -Werror $files
echo "formatting ok"
