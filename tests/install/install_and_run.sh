#!/bin/sh
# Usage: install_and_run.sh CMAKE BUILD-DIR SOURCE-DIR BINDIR MANDIR MAN DATADIR PYTHON
# Installs the build into a fresh prefix, then runs the installed programs on
# a copy of the example series: the converter must succeed and write the
# series' 1380 bytes, the inspector must read them back, the appender must
# grow the first step's file into the same bytes, every manual page
# must be installed (and found by man, when MAN is not empty), and PYTHON
# must import the installed Python package from DATADIR/zuravavere/python,
# read the series' output with it and tell the installed dump's version.
set -u
cmake=$1
build_dir=$2
source_dir=$3
bindir=$4
mandir=$5
man=$6
datadir=$7
python=$8

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "FAILED: $*"
    exit 1
}

"$cmake" --install "$build_dir" --prefix "$prefix" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install $build_dir --prefix $prefix"; }

for program in zuravavere zuravavere-dump zuravavere-append; do
    [ -x "$prefix/$bindir/$program" ] || fail "$program is not installed in $bindir"
done
for page in zuravavere.1 zuravavere-dump.1 zuravavere-append.1; do
    cmp -s "$source_dir/man/$page" "$prefix/$mandir/man1/$page" ||
        fail "$page is not installed as it is in man/, in $mandir/man1"
done

mkdir "$work/series" && cp "$source_dir"/examples/run_0*.ztp "$work/series/" || fail "copy examples/"
cd "$work/series" || exit 1

"$prefix/$bindir/zuravavere" run_0100.ztp run_0200.ztp run_0300.ztp > console.txt 2> errors.txt
status=$?
[ "$status" -eq 0 ] || { cat console.txt errors.txt; fail "zuravavere exited with status $status"; }
[ ! -s errors.txt ] || { cat errors.txt; fail "zuravavere wrote to standard error"; }
size=$(wc -c < run__bin.ztp) || fail "no run__bin.ztp"
[ "$size" -eq 1380 ] || fail "run__bin.ztp holds $size bytes, not 1380"
grep -q '^ time_step 300   TIME=3.158334  TOTAL_PTCL=12' console.txt ||
    { cat console.txt; fail "no report of the third step"; }

"$prefix/$bindir/zuravavere-dump" run__bin.ztp > report.txt 2> errors.txt
status=$?
[ "$status" -eq 0 ] || { cat report.txt errors.txt; fail "zuravavere-dump exited with status $status"; }
tail -n 1 report.txt | grep -qx '3 blocks, 36 particles, 1380 bytes' ||
    { cat report.txt; fail "zuravavere-dump does not count 3 blocks of 12 particles"; }

mkdir grown && cp run_0100.ztp grown/ && (cd grown && "$prefix/$bindir/zuravavere" run_0100.ztp > /dev/null) ||
    fail "zuravavere run_0100.ztp in grown/"
"$prefix/$bindir/zuravavere-append" grown/run__bin.ztp run_0*.ztp > appended.txt 2> errors.txt ||
    { cat appended.txt errors.txt; fail "zuravavere-append failed"; }
cmp -s run__bin.ztp grown/run__bin.ztp || fail "the appended file differs from the converted one"

module_dir=$prefix/$datadir/zuravavere/python
package=zuravavere_particles
for source in "$source_dir/python/$package"/*.py; do
    cmp -s "$source" "$module_dir/$package/${source##*/}" ||
        fail "$package/${source##*/} is not installed as it is in python/, in $datadir/zuravavere/python"
done
# Only PYTHONPATH can lead to the package from here; it must be the installed
# one, and its version the installed dump's.
version=$("$prefix/$bindir/zuravavere-dump" --version)
summary=$(PYTHONPATH="$module_dir" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import sys
import zuravavere_particles as zp
particles = zp.read(sys.argv[1])
print(zp.__file__, [block.step for block in particles.blocks], particles.particle_count,
      "zuravavere-dump " + zp.__version__)
' run__bin.ztp 2>&1) || { echo "$summary"; fail "$python cannot read run__bin.ztp with the installed package"; }
[ "$summary" = "$module_dir/$package/__init__.py [100, 200, 300] 36 $version" ] ||
    fail "the installed package reads \"$summary\", not 3 blocks of 36 particles from $module_dir, version \"$version\""

if [ -n "$man" ]; then
    for page in zuravavere zuravavere-dump zuravavere-append; do
        found=$(MANPATH="$prefix/$mandir" "$man" -w "$page" 2>/dev/null)
        [ "$found" = "$prefix/$mandir/man1/$page.1" ] ||
            fail "man -w $page finds \"$found\", not the installed page"
    done
fi
exit 0
