#!/bin/sh
# run-under-wine.sh PREFIX PROGRAM [ARGUMENT...]
# Runs a Windows program under Wine in the build tree's own prefix, quietly
# and without asking to install anything. "wineboot" as PROGRAM makes the prefix.
prefix=$1
shift
WINEPREFIX=$prefix
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ "$1" = wineboot ]; then
    mkdir -p "$prefix"
    wineboot -i && exec wineserver -w
fi
exec wine "$@"
