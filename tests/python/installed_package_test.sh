#!/bin/sh
# Usage: installed_package_test.sh PYTHON SOURCE-DIR TEST-ARGUMENT...
# Installs the package python/ as a user without a network would: in a
# virtual environment made by PYTHON -m venv --system-site-packages (which
# sees the distribution's numpy, pandas, setuptools and wheel), with
# pip install --no-build-isolation --no-index and the pandas extra. Then runs
# check_installed_package.py and every test_*.py of the module in that
# environment with TEST-ARGUMENTs, against the installed package: python/ is
# on no path. Skipped (77) when PYTHON has no venv or wheel module
# (python3-venv, python3-wheel: make test installs them).
set -u
python=$1
source_dir=$2
shift 2

if ! "$python" -c 'import ensurepip, wheel' 2> /dev/null; then
    echo "$python has no ensurepip or wheel module (python3-venv, python3-wheel): not tested"
    exit 77
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

# pip builds in the folder it is given: a copy keeps the source tree free of
# build outputs.
mkdir "$work/source" &&
    cp -R "$source_dir/python/pyproject.toml" "$source_dir/python/zuravavere_particles" "$work/source/" &&
    rm -rf "$work/source/zuravavere_particles/__pycache__" || fail "copy python/"

"$python" -m venv --system-site-packages "$work/venv" > "$work/venv.log" 2>&1 ||
    { cat "$work/venv.log"; fail "$python -m venv --system-site-packages"; }
venv_python=$work/venv/bin/python
PIP_CONFIG_FILE=/dev/null PIP_NO_INPUT=1 "$venv_python" -m pip install --no-build-isolation \
    --no-index --disable-pip-version-check --no-cache-dir "$work/source[pandas]" > "$work/pip.log" 2>&1 ||
    { cat "$work/pip.log"; fail "pip install --no-build-isolation --no-index ./python[pandas]"; }

failures=0
for script in "$source_dir/tests/python/check_installed_package.py" "$source_dir"/tests/python/test_*.py; do
    echo "== ${script##*/}"
    PYTHONPATH="$source_dir/tests/python_support" PYTHONDONTWRITEBYTECODE=1 \
        "$venv_python" "$script" "$@" 2>&1 || failures=$((failures + 1))
done
[ "$failures" -eq 0 ] || fail "$failures of the scripts failed against the installed package"
