#!/bin/sh
# Builds the project and passes every test: the suite on the normal build
# (warnings as errors), the same suite under valgrind and under ASan+UBSan,
# the library checks, the formatting check, the first show's budgets and a
# bounded fuzzing run.
# usage: scripts/test.sh           everything (what CI runs)
#        scripts/test.sh --quick   format check, build, the suite once
# KIV_FUZZ_SECONDS=N gives each fuzz target N seconds (default 20).
set -eu
quick=false
[ "${1:-}" = --quick ] && quick=true
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
. "$root/scripts/trees.sh"
jobs=$(kiv_jobs)
out="$root/build/ci"

step() { printf '\n=== %s\n' "$*"; }

step "format"
"$root/scripts/check-format.sh"

step "build (warnings as errors)"
kiv_tree main

step "tests"
ctest --test-dir "$out/main" -j "$jobs" --output-on-failure
if $quick; then
    echo
    echo "quick run passed (no valgrind, sanitizer or fuzzing lanes)"
    exit 0
fi

step "tests under valgrind"
# Every test runs with --error-exitcode: an invalid access or a definitely
# lost block fails it, so a passing run is the verdict.
ctest --test-dir "$out/main" -T memcheck -j "$jobs" -LE novalgrind --output-on-failure \
    >"$out/memcheck.log" 2>&1 || { tail -60 "$out/memcheck.log"; exit 1; }
grep -E '^[0-9]+% tests passed' "$out/memcheck.log"
echo "valgrind: no invalid access and no definitely lost block in any test (log: $out/memcheck.log)"

step "build and tests with AddressSanitizer and UndefinedBehaviorSanitizer"
kiv_tree asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$out/asan" -j "$jobs" -LE nosanitize --output-on-failure

step "first show budgets (requests, round trips, instructions; optimised build), the demo's show"
# The whole bench tree, so that every benchmark and measuring tool still builds.
kiv_tree bench
"$root/scripts/first-show.sh" --budgets-only "$(kiv_tree_dir bench)"
"$root/scripts/demo-start.sh" --budgets-only "$(kiv_tree_dir bench)" \
    "$(kiv_tree_dir main)/bin/kivcolor-demo"

step "fuzzing the version builders and the defaults file editor"
"$root/scripts/fuzz.sh" "${KIV_FUZZ_SECONDS:-20}"

echo
echo "all tests passed"
