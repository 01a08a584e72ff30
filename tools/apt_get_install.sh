#!/usr/bin/env bash
# Usage: apt_get_install.sh PACKAGE...
# Installs the Debian PACKAGEs with apt-get, through sudo when not root: the
# one way the build's and the tests' set-up scripts install what is missing.
set -euo pipefail

echo "installing with apt-get: $*"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "$@"
