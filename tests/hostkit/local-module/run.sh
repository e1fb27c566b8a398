#!/bin/sh
# Runs the loader of two RTLD_LOCAL modules on a private Xvfb and compares
# what they saw with what the pages promise.
# usage: run.sh <source dir> <loader> <plug-in> <module a> <module b>
set -eu
. "$1/xsession/with-xvfb.sh"
trap 'stop_xvfb' EXIT
start_xvfb
shift
got=$("$@" 2>&1) || { printf 'the loader failed:\n%s\n' "$got"; exit 1; }
expected="second: open: A picker is open already in this process.
first: restore first Loader ColorDialog shell
first: picked #4682B4 4646 8282 b4b4 by a click
first: pixel is the swatch's on screen: yes, the label's: yes
first: hidden by a key
first: save first Loader ColorDialog
second: restore second Loader ColorDialog shell
second: picked #4682B4 4646 8282 b4b4 by a click
second: pixel is the swatch's on screen: yes, the label's: yes
second: hidden by a key
second: save second Loader ColorDialog"
[ "$got" = "$expected" ] || { printf 'the modules saw:\n%s\nnot:\n%s\n' "$got" "$expected"; exit 1; }
echo "two RTLD_LOCAL modules each kept their own geometry and took picks the Xt way"
