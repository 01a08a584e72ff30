#!/usr/bin/env bash
# Usage: install_format_tool.sh
# Installs clang-format with apt-get when it is missing: make format and make
# format-check (the first step of .ci/run) run it on a machine that may have
# only the compiler and CMake. With clang-format there it installs nothing.
set -euo pipefail

if command -v clang-format > /dev/null; then
    exit 0
fi

echo "formatting needs clang-format"
"$(dirname "$0")/apt_get_install.sh" clang-format
