#!/bin/sh
# Compiles the build stamp with SOURCE_DATE_EPOCH=1243875822
# (2009-06-01 17:03:42 UTC) and checks the texts it carries.
set -eu
cxx=$1
root=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/print.cpp" <<'SRC'
#include <cstdio>
#include "version/BuildStamp.h"
int main() { std::printf("%s|%s\n", kBuildDate, kBuildTime); }
SRC
SOURCE_DATE_EPOCH=1243875822 "$cxx" -std=c++17 -I"$root" "$dir/print.cpp" \
    "$root/version/BuildStamp.cpp" -o "$dir/print"
got=$("$dir/print")
if [ "$got" != "Jun  1 2009|17:03:42" ]; then
    echo "build stamp was '$got', expected 'Jun  1 2009|17:03:42'"
    exit 1
fi
echo "build stamp: $got"
