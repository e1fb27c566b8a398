#!/bin/sh
# Fails when a C++ source differs from its clang-format'ed form.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=$(git ls-files '*.h' '*.cpp' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')
clang-format --dry-run -Werror $files
echo "formatting ok"
