#!/bin/sh
# Usage: run_paraview_test.sh pvpython|gui CMAKE BUILD-DIR DATADIR CONVERTER [TEST-ARGUMENT...]
# Installs the build into a fresh prefix and tests the installed ParaView
# reader there: "pvpython" runs paraview_reader_test.py in pvpython with the
# TEST-ARGUMENTs, "gui" opens the examples' converted series in ParaView's
# GUI through gui_open_check.py. Both run under xvfb-run -a. Without pvpython
# (or paraview), xvfb-run or the xauth it calls the test reports itself
# skipped (status 77),
# unless ZURAVAVERE_REQUIRE_PARAVIEW=1 (make test-paraview): then that fails.
set -u
mode=$1
cmake=$2
build_dir=$3
datadir=$4
converter=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)

case $mode in
    pvpython) client=pvpython ;;
    gui) client=paraview ;;
    *) echo "unknown mode $mode"; exit 2 ;;
esac
for program in "$client" xvfb-run xauth; do
    if ! command -v "$program" > /dev/null 2>&1; then
        if [ "${ZURAVAVERE_REQUIRE_PARAVIEW:-0}" = 1 ]; then
            echo "FAILED: $program is not installed"
            exit 1
        fi
        echo "skipped: $program is not installed (apt-get install python3-paraview xvfb xauth)"
        exit 77
    fi
done

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build_dir" --prefix "$prefix" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAILED: cmake --install $build_dir"; exit 1; }
plugin_dir=$prefix/$datadir/zuravavere/paraview

# Runs the command under xvfb-run -a, its output into $work/run.log. Two
# xvfb-runs started at once can pick the same display, and the one that
# loses reports that Xvfb failed to start; on a loaded machine a client
# may also find no server yet at the display it was given ("bad X server
# connection", and ParaView aborts). Either is tried again, checks and all,
# not a failure: a real fault fails each time.
under_xvfb() {
    attempt=1
    while :; do
        xvfb-run -a "$@" > "$work/run.log" 2>&1
        status=$?
        if [ "$status" -eq 0 ] || [ "$attempt" -ge 3 ] ||
            ! grep -q -e '^xvfb-run: error: Xvfb failed to start' \
                -e 'bad X server connection' "$work/run.log"; then
            return "$status"
        fi
        attempt=$((attempt + 1))
        sleep 1
    done
}

if [ "$mode" = pvpython ]; then
    under_xvfb pvpython "$here/paraview_reader_test.py" --plugin-dir "$plugin_dir" \
        --converter "$converter" "$@"
    status=$?
    cat "$work/run.log"
    exit "$status"
fi

examples=$(cd "$here/../../examples" && pwd)
cp "$examples"/run_0*.ztp "$work/" && (cd "$work" &&
    "$converter" run_0100.ztp run_0200.ztp run_0300.ztp > /dev/null) ||
    { echo "FAILED: converting the examples"; exit 1; }
ZURAVAVERE_GUI_LOADER=$plugin_dir/load_zuravavere_reader.py ZURAVAVERE_GUI_FILE=$work/run__bin.ztp \
    ZURAVAVERE_GUI_RESULT=$work/result.txt under_xvfb paraview --script="$here/gui_open_check.py"
status=$?
expected="ZuravavereParticleReader 1.15833 2.15833 3.15833 12"
result=$(cat "$work/result.txt" 2>/dev/null)
if [ "$status" -ne 0 ] || [ "$result" != "$expected" ]; then
    cat "$work/run.log"
    echo "FAILED: paraview --script exited with $status and gave \"$result\", not \"$expected\""
    exit 1
fi
