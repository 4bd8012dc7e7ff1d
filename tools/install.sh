#!/usr/bin/env bash
# Installs the build dependencies and the korvane package from this checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
korvane_install_deps
python3 -m pip install -q --no-build-isolation .
