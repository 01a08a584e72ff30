#!/usr/bin/env bash
# Usage: install_missing_modules.sh PYTHON WHO MODULE=PACKAGE...
# Installs with apt-get the Debian PACKAGE of each MODULE that PYTHON cannot
# find yet (found, not imported: importing pandas and vtk takes seconds), or
# python3 and every PACKAGE when PYTHON is not there; with everything there
# it installs nothing. WHO names what needs them, for the line it prints.
# The one check behind install_test_packages.sh and install_package_tools.sh.
set -euo pipefail

python="$1"
who="$2"
shift 2
declare -A package_of=()
modules=()
for pair in "$@"; do
    modules+=("${pair%%=*}")
    package_of["${pair%%=*}"]="${pair#*=}"
done

missing=()
if [ -x "$python" ]; then
    for module in $("$python" - "${modules[@]}" <<'CHECK'
import importlib.util
import sys
for name in sys.argv[1:]:
    if importlib.util.find_spec(name) is None:
        print(name)
CHECK
); do
        missing+=("${package_of[$module]}")
    done
else
    missing=(python3)
    for module in "${modules[@]}"; do
        missing+=("${package_of[$module]}")
    done
fi

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

echo "$who need ${missing[*]}"
"$(dirname "$0")/../../tools/apt_get_install.sh" "${missing[@]}"
