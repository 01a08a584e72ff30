#!/bin/sh
# check_no_drawing_library.sh PROGRAM: PROGRAM, from a build without pictures,
# needs no shared library of cairo or fontconfig, and holds none of their code.
set -u
program=$1
needed=$(readelf -d "$program") || { echo "FAILED: readelf cannot read $program"; exit 1; }
if ! printf '%s\n' "$needed" | grep -q '(NEEDED)'; then
    echo "FAILED: $program lists no shared library at all: not a dynamic executable?"
    exit 1
fi
if printf '%s\n' "$needed" | grep -E '\(NEEDED\).*(cairo|fontconfig)'; then
    echo "FAILED: $program needs a drawing library"
    exit 1
fi
if nm "$program" 2>/dev/null | grep -E ' [TtUu] (cairo|FcConfig|FcInit)'; then
    echo "FAILED: $program holds or calls cairo or fontconfig"
    exit 1
fi
echo "$program needs neither cairo nor fontconfig"
