#!/bin/sh
# The C face's scope library exports the two geometry functions the plug-in
# calls and the claim the C face asks for, nothing else, and brings libXpm
# into the global scope for the plug-in (it names Xt for the application's
# name, never Motif: the program supplies that).
# usage: check-picker-scope.sh <libkivpicker-scope.so.1>
set -eu
library=$1
# (less the linker's own __bss_start, _edata and _end)
exported=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TDBVW]$/ { print $3 }' |
    grep -v -x -e __bss_start -e _edata -e _end | sort)
expected="GetXdefaultsWidgetDimension
KivPickerScopeClaim
KivPickerScopeRelease
SetXdefaultsWidgetDimension"
[ "$exported" = "$expected" ] ||
    { printf '%s exports:\n%s\n' "$library" "$exported"; exit 1; }
needed=$(readelf -d "$library" | sed -n 's/.*NEEDED.*\[\(.*\)\]/\1/p')
case " $(echo $needed) " in *" libXpm.so.4 "*) ;; *)
    echo "$library does not bring libXpm: $needed"; exit 1 ;;
esac
case " $(echo $needed) " in *" libXm.so"*)
    echo "$library names Motif: $needed"; exit 1 ;;
esac
echo "libkivpicker-scope exports its four functions and brings libXpm"
