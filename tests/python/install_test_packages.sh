#!/usr/bin/env bash
# Usage: install_test_packages.sh [PYTHON]
# Installs with apt-get the Debian packages whose modules the Python tests
# import (numpy, pandas, vtk: python3-numpy, python3-pandas, python3-vtk9),
# only those that the tests' interpreter PYTHON (by default /usr/bin/python3)
# cannot import yet. make test runs it before configuring, with the
# interpreter it gives CMake; with everything there it installs nothing.
set -euo pipefail

python="${1:-/usr/bin/python3}"
declare -A package_of=([numpy]=python3-numpy [pandas]=python3-pandas [vtk]=python3-vtk9)

missing=()
if [ -x "$python" ]; then
    # Found, not imported: importing pandas and vtk takes seconds.
    for module in $("$python" - <<'CHECK'
import importlib.util
for name in ("numpy", "pandas", "vtk"):
    if importlib.util.find_spec(name) is None:
        print(name)
CHECK
); do
        missing+=("${package_of[$module]}")
    done
else
    missing=(python3 python3-numpy python3-pandas python3-vtk9)
fi

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

echo "the Python tests need ${missing[*]}"
"$(dirname "$0")/../../tools/apt_get_install.sh" "${missing[@]}"
