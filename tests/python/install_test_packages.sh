#!/usr/bin/env bash
# Usage: install_test_packages.sh [PYTHON]
# Installs with apt-get the Debian packages whose modules the Python tests
# import (numpy, pandas, vtk: python3-numpy, python3-pandas, python3-vtk9),
# only those that the tests' interpreter PYTHON (by default /usr/bin/python3)
# cannot import yet. make test runs it before configuring, with the
# interpreter it gives CMake; with everything there it installs nothing.
# Whichever package provides vtk counts (python3-paraview does too), so
# python3-vtk9 is never installed over it.
set -euo pipefail

exec "$(dirname "$0")/install_missing_modules.sh" "${1:-/usr/bin/python3}" "the Python tests" \
    numpy=python3-numpy pandas=python3-pandas vtk=python3-vtk9
