#!/bin/sh
# Times zuravavere-dump --plot 0 out.png on one block of 1,000,000 particles
# with 8 variables (the file bench/dump_export_bench.sh uses, made once with
# generate_ztp and the converter and kept in BUILD-DIR/data/), and on one of
# 100,000, and prints the median seconds and the peak resident memory of
# each: the target is at most 1 s for the million, and memory flat in the
# block's size (the picture, 1200 x 900, is the same for both). Then the
# same for SVG and PDF of the million, for their sizes.
#   bench/dump_plot_bench.sh [BUILD-DIR [RUNS]]      (default build/bench, 5)
set -eu
build=${1:-build/bench}
runs=${2:-5}
bin=$build/bin
data=$build/data
for program in "$bin/zuravavere" "$bin/zuravavere-dump" "$build/bench/generate_ztp" /usr/bin/time; do
    [ -x "$program" ] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done
converter=$(realpath "$bin/zuravavere")
dump=$(realpath "$bin/zuravavere-dump")
mkdir -p "$data"
# make_binary NAME POINTS: DATA/NAME__bin.ztp, one block of POINTS particles.
make_binary() {
    if [ ! -f "$data/$1__bin.ztp" ]; then
        echo "making $data/$1__bin.ztp ..."
        "$build/bench/generate_ztp" "$2" 8 "$data/$1_0001.ztp" 2 > /dev/null
        (cd "$data" && "$converter" "$1_0001.ztp" > /dev/null)
        rm -f "$data/$1_0001.ztp"
    fi
}
# The name and size of the file dump_export_bench.sh makes, so that both share it.
make_binary dump_export 1000000
make_binary dump_plot_small 100000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# measure FILE OUT: RUNS timed runs after one warm-up; prints the median
# seconds, the median processor seconds (user and system: what the run
# costs when other work shares the cores), the median peak RSS in kB and
# OUT's size in bytes.
measure() {
    "$dump" "$1" --plot 0 "$work/$2" > /dev/null
    : > "$work/seconds"
    : > "$work/cpu"
    : > "$work/rss"
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -f "$work/$2"
        /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$dump" "$1" --plot 0 "$work/$2"
        read -r seconds user system rss < "$work/time"
        echo "$seconds" >> "$work/seconds"
        echo "$user $system" | awk '{ print $1 + $2 }' >> "$work/cpu"
        echo "$rss" >> "$work/rss"
        i=$((i + 1))
    done
    echo "$(median < "$work/seconds") $(median < "$work/cpu") $(median < "$work/rss") $(wc -c < "$work/$2")"
}

echo "zuravavere-dump --plot 0 OUT, one block, 8 variables, median of $runs runs:"
echo "  particles  output  seconds  processor s  peak RSS (MB)  output bytes"
for case in "dump_plot_small 100000 png" "dump_export 1000000 png" "dump_export 1000000 svg" \
            "dump_export 1000000 pdf"; do
    set -- $case
    set -- "$@" $(measure "$data/$1__bin.ztp" "out.$3")
    printf '  %9s  %-6s  %7.2f  %11.2f  %13.1f  %12s\n' "$2" "$3" "$4" "$5" \
        "$(echo "$6" | awk '{ print $1 / 1024 }')" "$7"
    eval "seconds_$2_$3=$4 rss_$2_$3=$6"
done
echo "$seconds_1000000_png $rss_1000000_png $rss_100000_png" | awk '{
    printf "  1,000,000 to PNG: %.2f s (target <= 1 s: %s)\n", $1, $1 <= 1 ? "holds" : "MISSED"
    printf "  peak RSS, 1,000,000 / 100,000 particles: %.2fx (flat: about 1x)\n", $2 / $3 }'
