#!/bin/sh
# docs/performance.md's figures from one run each: in the first table every
# ratio is that row's instructions over the XPM copy's, and the budgets the
# text quotes (requests, round trips, the instruction ratio) are the
# table's; in each slow-link table every "50 ms / floor" is that row's
# 50 ms time over the floor row's. With --measured (scripts/first-show.sh
# passes its run), the first table's requests and round trips must be that
# run's, and its instructions within 5 % of it (the C library's string
# functions differ by processor).
# usage: check-performance-doc.sh <performance.md>
#        check-performance-doc.sh <performance.md> --measured \
#            <library requests> <round trips> <instructions> <xpm ...> <direct ...>
set -eu
doc=$1
shift
measured=""
if [ "${1:-}" = --measured ]; then
    shift
    measured="$*"
fi
awk -v measured="$measured" '
function num(s) { gsub(/[ ,]/, "", s); return s + 0 }
function cell(s) { gsub(/^ +| +$/, "", s); return s }
function fail(what) { print "performance.md: " what; failed = 1 }
BEGIN { split(measured, m, " ") }
/^## / { section = $0 }
# The first table, under "The figures".
section ~ /^## The figures/ && /^\| (this library|copy, )/ {
    n = split($0, c, "|")
    name = cell(c[2]); req[name] = num(c[3]); rt[name] = num(c[4]); ir[name] = num(c[5])
    ratio[name] = cell(c[n - 1])
    order[++rows] = name
}
section ~ /^## The figures/ && /requests \([0-9]+ of [0-9]+\)/ {
    if (match($0, /\([0-9]+ of [0-9]+\)/)) {
        split(substr($0, RSTART + 1, RLENGTH - 2), q, " of ")
        quotedReq = q[1]; quotedXpmReq = q[2]
    }
}
section ~ /^## The figures/ && /makes no round trip \(/ {
    if (match($0, /no round trip \([0-9]+\)/)) quotedRt = substr($0, RSTART + 15, RLENGTH - 16)
}
section ~ /^## The figures/ && /included \([0-9.]+\)/ {
    if (match($0, /included \([0-9.]+\)/)) quotedRatio = substr($0, RSTART + 10, RLENGTH - 11)
}
# The slow-link tables: the floor is the last row of each.
section ~ /^## On a slow link/ && /^\| program \|/ { table++; slowRows = 0 }
section ~ /^## On a slow link/ && /^\| [^-|p]/ && table > 0 {
    n = split($0, c, "|")
    slowRows++
    slowName[table, slowRows] = cell(c[2]); slow50[table, slowRows] = num(c[n - 2])
    slowRatio[table, slowRows] = cell(c[n - 1]); slowCount[table] = slowRows
}
END {
    lib = "this library"; xpm = "copy, swatches the XPM way"; direct = "copy, pixmaps filled directly"
    if (rows != 3 || !(lib in ir) || !(xpm in ir) || !(direct in ir)) fail("the first table has not its three rows")
    for (i = 1; i <= rows; i++) {
        name = order[i]
        want = sprintf("%.3f", ir[name] / ir[xpm])
        if (ratio[name] != want) fail(name ": ratio " ratio[name] ", its instructions give " want)
    }
    if (quotedReq != req[lib] || quotedXpmReq != req[xpm])
        fail("the text quotes " quotedReq " of " quotedXpmReq " requests, the table has " req[lib] " of " req[xpm])
    if (quotedRt != rt[lib]) fail("the text quotes " quotedRt " round trips, the table has " rt[lib])
    if (quotedRatio != ratio[lib]) fail("the text quotes " quotedRatio ", the table has " ratio[lib])
    if (table == 0) fail("no slow-link table")
    for (t = 1; t <= table; t++) {
        floor50 = slow50[t, slowCount[t]]
        for (r = 1; r <= slowCount[t]; r++) {
            want = sprintf("%.2f", slow50[t, r] / floor50)
            if (slowRatio[t, r] != want)
                fail("slow-link table " t ", " slowName[t, r] ": " slowRatio[t, r] ", its times give " want)
        }
    }
    if (measured != "") {
        split(lib " " xpm " " direct, unused, " ")
        names[1] = lib; names[2] = xpm; names[3] = direct
        for (i = 1; i <= 3; i++) {
            name = names[i]; mreq = m[3 * i - 2]; mrt = m[3 * i - 1]; mir = m[3 * i]
            if (req[name] != mreq || rt[name] != mrt)
                fail(name ": the table has " req[name] " requests and " rt[name] " round trips, this run " mreq " and " mrt)
            if (ir[name] > 1.05 * mir || ir[name] < 0.95 * mir)
                fail(name ": the table has " ir[name] " instructions, this run " mir)
        }
    }
    exit failed
}' "$doc"
