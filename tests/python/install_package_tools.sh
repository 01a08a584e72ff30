#!/usr/bin/env bash
# Usage: install_package_tools.sh [PYTHON]
# Installs with apt-get the Debian packages with which the package test
# (installed_package_test.sh) installs python/ offline into a virtual
# environment of PYTHON (by default /usr/bin/python3): python3-venv (venv and
# its ensurepip), python3-pip, python3-setuptools and python3-wheel, only
# those whose module PYTHON cannot import yet. make test runs it before
# configuring; with everything there it installs nothing.
set -euo pipefail

exec "$(dirname "$0")/install_missing_modules.sh" "${1:-/usr/bin/python3}" "the package test" \
    ensurepip=python3-venv pip=python3-pip setuptools=python3-setuptools wheel=python3-wheel
