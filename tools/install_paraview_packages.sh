#!/usr/bin/env bash
# Usage: install_paraview_packages.sh
# Installs with apt-get what make test-paraview runs, when missing: pvpython
# (python3-paraview, which brings the paraview GUI with it; the paraview
# package alone only recommends it, and recommends are not installed) and
# xvfb-run (xvfb). python3-paraview conflicts with python3-vtk9 and replaces
# it; it provides `import vtk` as well, which the Python tests accept. Fails
# when pvpython, paraview or xvfb-run is still missing afterwards.
set -euo pipefail

declare -A package_of=([pvpython]=python3-paraview [paraview]=python3-paraview [xvfb-run]=xvfb)
missing=()
for program in pvpython paraview xvfb-run; do
    if ! command -v "$program" > /dev/null 2>&1; then
        missing+=("${package_of[$program]}")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "make test-paraview needs ${missing[*]}"
    "$(dirname "$0")/apt_get_install.sh" $(printf '%s\n' "${missing[@]}" | sort -u)
fi
for program in pvpython paraview xvfb-run; do
    command -v "$program" > /dev/null 2>&1 ||
        { echo "$program is still missing after installing ${package_of[$program]}" >&2; exit 1; }
done
