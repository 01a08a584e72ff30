#!/bin/sh
# Usage: check_man_page_text.sh GROFF SOURCE-DIR
# The manual pages must show what the programs print: zuravavere(1) every
# line of the usage text and, as an entry of its own, every message on
# standard error; zuravavere-dump(1) its usage line and the reason a build
# without pictures gives for --plot; zuravavere-append(1) its usage line and
# the text of every reason it gives. The texts are taken from the sources, so
# a changed or new one fails here until the page follows.
set -u
groff=$1
source_dir=$2
if [ -z "$groff" ]; then
    echo "groff not found: the manual pages cannot be checked"
    exit 77
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# Plain text, one line per line of the page, without hyphenation, indentation
# or trailing blanks; lines long enough that no message is broken.
render() {
    "$groff" -man -Tascii -rHY=0 -rLL=250n -P-cbou "$1" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//'
}
for page in zuravavere zuravavere-dump zuravavere-append; do
    render "$source_dir/man/$page.1" > "$work/$page.txt"
    if [ ! -s "$work/$page.txt" ]; then
        echo "FAILED: man/$page.1 does not render"
        exit 1
    fi
done

failures=0
# expect_line FILE TEXT: TEXT must be a whole line of the rendered page.
expect_line() {
    if ! grep -qxF -- "$2" "$work/$1.txt"; then
        echo "FAILED: $1(1) has no line \"$2\""
        failures=$((failures + 1))
    fi
}

# The usage text: the string literals of usage.cpp, split at their line ends.
sed -n 's/^[[:space:]]*"\(.*\)"[;]*$/\1/p' "$source_dir/src/front_end/usage.cpp" |
    sed 's/\\n/\n/g' | sed 's/[[:space:]]*$//' | grep -v '^$' | sed 's/^[[:space:]]*//' > "$work/usage"
if [ "$(wc -l < "$work/usage")" -lt 3 ]; then
    echo "FAILED: the usage text was not found in src/front_end/usage.cpp"
    failures=$((failures + 1))
fi
while IFS= read -r line; do
    expect_line zuravavere "$line"
done < "$work/usage"

# The messages after "riviro : ".
grep -rhoE --include='*.cpp' '(fatal_error|fatal_exit)\("[^"]+"\)|riviro : [A-Za-z ]+' \
    "$source_dir/src" | sed -E 's/^fatal_[a-z]+\("(.*)"\)$/\1/; s/^riviro : //' | sort -u > "$work/messages"
if [ "$(wc -l < "$work/messages")" -lt 5 ]; then
    echo "FAILED: the messages were not found in src/"
    failures=$((failures + 1))
fi
while IFS= read -r message; do
    expect_line zuravavere "riviro : $message"
done < "$work/messages"

# The page of zuravavere-dump shows PREFIX and the string constant NAME of
# FILE (under src/); the declaration may be wrapped onto the next line, and
# END is what closes the string in the source (a "\\n" or nothing).
expect_constant() {
    local file=$1 name=$2 end=$3 prefix=$4 text
    text=$(tr '\n' ' ' < "$source_dir/src/$file" |
        sed -n "s/.*$name =[[:space:]]*\"\\([^\"]*\\)$end\";.*/\\1/p")
    if [ -z "$text" ]; then
        echo "FAILED: $name was not found in src/$file"
        failures=$((failures + 1))
    else
        expect_line zuravavere-dump "$prefix$text"
    fi
}
expect_constant dump/dump_command_line.h kDumpUsage '\\n' ""
expect_constant dump/plot_drawing.h kNoPicturesNote "" "--plot: "

# zuravavere-append(1): its usage line, and the opening text of every reason
# given to append_failure or append_usage_mistake, anywhere on the page (a
# reason may be wrapped in the rendered text, so the page is one line here).
usage=$(tr '\n' ' ' < "$source_dir/src/append/append_command_line.h" |
    sed -n 's/.*kAppendUsage =[[:space:]]*"\([^"]*\)\\n";.*/\1/p')
if [ -z "$usage" ]; then
    echo "FAILED: kAppendUsage was not found in src/append/append_command_line.h"
    failures=$((failures + 1))
else
    expect_line zuravavere-append "$usage"
fi
tr '\n' ' ' < "$work/zuravavere-append.txt" | tr -s ' ' > "$work/append-page"
perl -0777 -ne 'while (/(?:append_failure\(\s*[\w.()_]+,\s*(?:std::string\()?|append_usage_mistake\(\s*(?:std::string\(name\)\s*\+\s*)?)"([^"]+)"/g) { print "$1\n" }' \
    "$source_dir"/src/append/*.cpp | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | sort -u > "$work/reasons"
if [ "$(wc -l < "$work/reasons")" -lt 8 ]; then
    echo "FAILED: the reasons were not found in src/append/"
    failures=$((failures + 1))
fi
while IFS= read -r reason; do
    if ! grep -qF -- "$reason" "$work/append-page"; then
        echo "FAILED: zuravavere-append(1) does not show \"$reason\""
        failures=$((failures + 1))
    fi
done < "$work/reasons"
for text in "truncate -s" "no whole block from byte" "left out" "skipped" "appended"; do
    grep -qF -- "$text" "$work/append-page" ||
        { echo "FAILED: zuravavere-append(1) does not show \"$text\""; failures=$((failures + 1)); }
done
exit $((failures != 0))
