#!/usr/bin/env bash
# Usage: install_build_packages.sh
# Installs with apt-get the Debian packages the build needs beyond the
# compiler and CMake, only those that are missing: cairo's and fontconfig's
# headers (libcairo2-dev, which brings libfontconfig-dev), pkg-config, which
# finds them, and the font zuravavere-dump --plot writes its text in
# (fonts-dejavu-core). The make targets that build run it first; with
# everything there it installs nothing.
set -euo pipefail

missing=()
if ! command -v pkg-config > /dev/null; then
    missing+=(pkg-config)
fi
if ! pkg-config --exists cairo fontconfig 2> /dev/null; then
    missing+=(libcairo2-dev libfontconfig-dev)
fi
if [ ! -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]; then
    missing+=(fonts-dejavu-core)
fi

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

echo "the build needs ${missing[*]}"
"$(dirname "$0")/apt_get_install.sh" "${missing[@]}"
