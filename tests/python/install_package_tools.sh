#!/usr/bin/env bash
# Usage: install_package_tools.sh [PYTHON]
# Installs with apt-get the Debian packages with which the package test
# (installed_package_test.sh) installs python/ offline into a virtual
# environment of PYTHON (by default /usr/bin/python3): python3-venv (venv and
# its ensurepip), python3-pip, python3-setuptools and python3-wheel, only
# those whose module PYTHON cannot import yet. make test runs it before
# configuring; with everything there it installs nothing.
set -euo pipefail

python="${1:-/usr/bin/python3}"
declare -A package_of=([ensurepip]=python3-venv [pip]=python3-pip [setuptools]=python3-setuptools
                       [wheel]=python3-wheel)

missing=()
if [ -x "$python" ]; then
    for module in $("$python" - <<'CHECK'
import importlib.util
for name in ("ensurepip", "pip", "setuptools", "wheel"):
    if importlib.util.find_spec(name) is None:
        print(name)
CHECK
); do
        missing+=("${package_of[$module]}")
    done
else
    missing=(python3 python3-venv python3-pip python3-setuptools python3-wheel)
fi

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

echo "the package test needs ${missing[*]}"
"$(dirname "$0")/../../tools/apt_get_install.sh" "${missing[@]}"
