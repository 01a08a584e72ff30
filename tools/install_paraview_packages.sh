#!/usr/bin/env bash
# Usage: install_paraview_packages.sh
# Installs with apt-get what make test-paraview runs, when missing: pvpython
# (python3-paraview, which brings the paraview GUI with it; the paraview
# package alone only recommends it, and recommends are not installed),
# xvfb-run (xvfb) and xauth, which xvfb-run needs and xvfb only recommends.
# python3-paraview conflicts with python3-vtk9 and replaces
# it; it provides `import vtk` as well, which the Python tests accept. Fails
# when pvpython, paraview, xvfb-run or xauth is still missing afterwards.
set -euo pipefail

declare -A package_of=([pvpython]=python3-paraview [paraview]=python3-paraview [xvfb-run]=xvfb
                       [xauth]=xauth)
missing=()
for program in pvpython paraview xvfb-run xauth; do
    if ! command -v "$program" > /dev/null 2>&1; then
        missing+=("${package_of[$program]}")
    fi
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "make test-paraview needs ${missing[*]}"
    "$(dirname "$0")/apt_get_install.sh" $(printf '%s\n' "${missing[@]}" | sort -u)
fi
for program in pvpython paraview xvfb-run xauth; do
    command -v "$program" > /dev/null 2>&1 ||
        { echo "$program is still missing after installing ${package_of[$program]}" >&2; exit 1; }
done
