#!/bin/sh
# Fails when a C++ source differs from its clang-format'ed form.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=$(git ls-files '*.h' '*.cpp' 2>/dev/null ||
    find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
clang-format --dry-run -Werror $files
echo "formatting ok"
