#!/bin/sh
# Times zuravavere-dump --vtk against --csv 0 (into a file, and into
# /dev/null, which leaves out the writing) on the same binary file: one
# block of 1,000,000 particles with 8 variables (48 MB), made once with
# generate_ztp and the converter and kept in BUILD-DIR/data/. Each program
# has one warm-up and RUNS timed runs, taken in turn, with the disk synced
# and the previous output removed before each; the medians and their ratio
# are printed. The export should take at most twice the CSV's time.
#   bench/dump_export_bench.sh [BUILD-DIR [RUNS]]      (default build/bench, 5)
set -eu
build=${1:-build/bench}
runs=${2:-5}
bin=$build/bin
data=$build/data
for program in "$bin/zuravavere" "$bin/zuravavere-dump" "$build/bench/generate_ztp"; do
    [ -x "$program" ] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done
converter=$(realpath "$bin/zuravavere")
dump=$(realpath "$bin/zuravavere-dump")
mkdir -p "$data"
binary=$data/dump_export__bin.ztp
if [ ! -f "$binary" ]; then
    echo "making $binary ..."
    "$build/bench/generate_ztp" 1000000 8 "$data/dump_export_0001.ztp" 2 > /dev/null
    (cd "$data" && "$converter" dump_export_0001.ztp > /dev/null)
    rm -f "$data/dump_export_0001.ztp"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
# Prints the seconds one run of the named program takes.
time_run() {
    rm -rf "$work/out.csv" "$work/vtk"
    sync
    start=$(now)
    case $1 in
        csv) "$dump" "$binary" --csv 0 > "$work/out.csv" ;;
        null) "$dump" "$binary" --csv 0 > /dev/null ;;
        vtk) "$dump" "$binary" --vtk "$work/vtk" 2> /dev/null ;;
    esac
    end=$(now)
    echo "$start $end" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

programs="csv null vtk"
for program in $programs; do
    time_run "$program" > /dev/null
    : > "$work/$program.times"
done
i=0
while [ "$i" -lt "$runs" ]; do
    for program in $programs; do
        time_run "$program" >> "$work/$program.times"
    done
    i=$((i + 1))
done
echo "zuravavere-dump on $(basename "$binary"), $(wc -c < "$binary") bytes, 1,000,000 particles, 8 variables;"
echo "median of $runs runs (min and max in brackets), seconds:"
for program in $programs; do
    case $program in
        csv) label='--csv 0 > file     ' ;;
        null) label='--csv 0 > /dev/null' ;;
        vtk) label='--vtk DIR          ' ;;
    esac
    eval "$program=$(median < "$work/$program.times")"
    printf '  %s  %.3f  [%s .. %s]\n' "$label" "$(median < "$work/$program.times")" \
        "$(sort -n "$work/$program.times" | head -n 1)" "$(sort -n "$work/$program.times" | tail -n 1)"
done
echo "$vtk $csv $null" | awk '{
    printf "  --vtk / --csv 0 > file       %.2fx  (target <= 2x: %s)\n", $1 / $2, $1 / $2 <= 2 ? "holds" : "MISSED"
    printf "  --vtk / --csv 0 > /dev/null  %.2fx  (target <= 2x: %s)\n", $1 / $3, $1 / $3 <= 2 ? "holds" : "MISSED" }'
