#!/bin/sh
# Installed beside the intake tests as "TessivoTwain32", where the controller looks for the
# bridge program. It appends "run <pid>" and its arguments, one per line, to
# TESSIVO_FAKE_BRIDGE_RECORD; then it sources the scenario TESSIVO_FAKE_BRIDGE_SCENARIO (a
# shell fragment that sees JOB, the first argument, and OUT, the "--out" folder) or,
# without one, becomes the real bridge TESSIVO_REAL_BRIDGE with the same process id.
if [ -n "$TESSIVO_FAKE_BRIDGE_RECORD" ]; then
    {
        echo "run $$"
        for argument in "$@"; do printf '%s\n' "$argument"; done
    } >> "$TESSIVO_FAKE_BRIDGE_RECORD"
fi
[ -n "$TESSIVO_FAKE_BRIDGE_SCENARIO" ] || exec "$TESSIVO_REAL_BRIDGE" "$@"
JOB=$1
OUT=
while [ $# -gt 0 ]; do
    [ "$1" = "--out" ] && [ $# -gt 1 ] && OUT=$2
    shift
done
. "$TESSIVO_FAKE_BRIDGE_SCENARIO"
