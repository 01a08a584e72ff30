#!/bin/sh
# Times the ParaView reader against zuravavere-dump --vtk and ParaView's
# reader of the .pvd on the same binary file: 5 steps of 250,000 particles
# with 9 variables (13 columns, 65 MB), made once with generate_ztp and the
# converter and kept in BUILD-DIR/data/. The reader is the installed one, of
# BUILD-DIR installed into a scratch prefix; the timing is
# bench/paraview_read_bench.py's, in pvpython under xvfb-run.
#   bench/paraview_read_bench.sh [BUILD-DIR [RUNS]]      (default build/bench, 3)
set -eu
build=${1:-build/bench}
runs=${2:-3}
bin=$build/bin
data=$build/data
here=$(cd "$(dirname "$0")" && pwd)
for program in "$bin/zuravavere" "$bin/zuravavere-dump" "$build/bench/generate_ztp"; do
    [ -x "$program" ] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done
converter=$(realpath "$bin/zuravavere")
mkdir -p "$data"
binary=$data/paraview_read__bin.ztp
if [ ! -f "$binary" ]; then
    echo "making $binary ..."
    for step in 1 2 3 4 5; do
        "$build/bench/generate_ztp" 250000 9 "$data/paraview_read_000$step.ztp" 2 "$step" > /dev/null
    done
    (cd "$data" && "$converter" paraview_read_0001.ztp paraview_read_0002.ztp paraview_read_0003.ztp \
        paraview_read_0004.ztp paraview_read_0005.ztp > /dev/null)
    rm -f "$data"/paraview_read_000?.ztp
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null
xvfb-run -a pvpython "$here/paraview_read_bench.py" "$work/prefix/share/zuravavere/paraview" \
    "$(realpath "$bin/zuravavere-dump")" "$binary" "$runs"
