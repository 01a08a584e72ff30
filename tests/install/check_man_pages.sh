#!/bin/sh
# Usage: check_man_pages.sh GROFF MAN PAGE...
# Every page must format with every warning enabled and print nothing on
# standard error: on PostScript (groff's default), UTF-8 and ASCII devices,
# which take different branches for the Japanese console lines, and through
# man -l (when MAN is not empty) in the C locale and in a UTF-8 one.
set -u
groff=$1
man=$2
shift 2
if [ -z "$groff" ]; then
    echo "groff not found: the manual pages cannot be checked"
    exit 77
fi

failures=0
# Runs the command given; a failing status or any text on standard error fails.
expect_quiet() {
    warnings=$("$@" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
        echo "FAILED (status $status): $*"
        printf '%s\n' "$warnings"
        failures=$((failures + 1))
    fi
}

utf8_locale=
if locale -a 2>/dev/null | grep -qix 'C\.utf-\{0,1\}8'; then
    utf8_locale=$(locale -a | grep -ix 'C\.utf-\{0,1\}8' | head -n 1)
fi

for page in "$@"; do
    if [ ! -f "$page" ]; then
        echo "FAILED: no page $page"
        failures=$((failures + 1))
        continue
    fi
    for device in ps utf8 ascii; do
        expect_quiet "$groff" -man -ww -z -T"$device" "$page"
    done
    if [ -n "$man" ]; then
        for locale in C $utf8_locale; do
            expect_quiet env LC_ALL="$locale" MANPAGER=cat PAGER=cat MANWIDTH=80 "$man" -l "$page"
        done
    fi
done
exit $((failures != 0))
