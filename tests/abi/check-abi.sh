#!/bin/sh
# Compares the built library's binary interface with the frozen one in
# abi/kivcolorsrvc.abi (abigail's abidiff): any change fails, compatible or
# not, until the description is updated on purpose (scripts/update-abi.sh).
# Only types reachable from the public headers count.
# usage: check-abi.sh <libkivcolorsrvc.so> <abi/kivcolorsrvc.abi> <include/kivcolorsrvc>
#        check-abi.sh --write <libkivcolorsrvc.so> <output> <include/kivcolorsrvc>
set -u
if [ "$1" = --write ]; then
    exec abidw --headers-dir "$4" --drop-private-types --no-corpus-path --no-comp-dir-path \
        --no-show-locs --no-elf-needed --out-file "$3" "$2"
fi
lib=$1
baseline=$2
headers=$3
report=$(abidiff --headers-dir2 "$headers" --no-show-locs "$baseline" "$lib")
status=$?
if [ $status -ne 0 ]; then
    echo "$report"
    [ $((status & 3)) -ne 0 ] && echo "abidiff could not compare (status $status)"
    [ $((status & 8)) -ne 0 ] && echo "INCOMPATIBLE change of the library's ABI"
    [ $((status & 4)) -ne 0 ] && echo "the library's ABI changed; if on purpose, run" \
        "scripts/update-abi.sh and commit abi/kivcolorsrvc.abi (see docs/abi.md)"
    exit 1
fi
echo "ABI matches abi/kivcolorsrvc.abi"
