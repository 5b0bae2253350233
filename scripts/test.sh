#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
VAMRULES_WERROR=ON bash scripts/setup.sh
cd build
ctest --output-on-failure -j2 --timeout 600
