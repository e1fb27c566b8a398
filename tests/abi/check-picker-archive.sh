#!/bin/sh
# The C face's archive asks nothing of C++: every symbol it needs is the C
# library's (dlopen and the like), none is mangled or from libstdc++'s
# support (__cxa_*, __gxx_*), so a C program links it with the C compiler.
# Beyond the C library it calls Xlib and Xt, which its hosts link anyway.
# What it defines is the C face's functions and nothing else global.
# usage: check-picker-archive.sh <libkivpicker.a> <kivpicker.h>
set -eu
archive=$1
header=$2
needed=$(nm -u "$archive" | awk 'NF == 2 { print $2 }' | sort -u)
allowed="calloc dlclose dlerror dlopen dlsym free getenv malloc memcpy memmove realloc snprintf
strcmp strrchr _GLOBAL_OFFSET_TABLE_"
for symbol in $needed; do
    case $symbol in X[A-Z]* | Xt[A-Z]*) continue ;; esac
    case " $(echo $allowed) " in
    *" $symbol "*) ;;
    *) echo "libkivpicker.a needs $symbol"; exit 1 ;;
    esac
done
defined=$(nm -g --defined-only "$archive" | awk 'NF == 3 { print $3 }' | sort -u)
declared=$(grep -o '\bKivPicker[A-Za-z]*(' "$header" | tr -d '(' | sort -u)
[ "$defined" = "$declared" ] ||
    { printf 'libkivpicker.a defines:\n%s\nkivpicker.h declares:\n%s\n' "$defined" "$declared"; exit 1; }
echo "libkivpicker.a needs only the C library and defines the $(echo "$declared" | wc -l) functions of its header"
