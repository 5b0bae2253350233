#!/usr/bin/env bash
# Sets everything up and runs the main job, `vamrules demo`, on a fresh embedded SQLite database:
# a bill's life through the component, each step printing what it asked and what it got. Windows
# open on screen when a display is present and print as tables otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
db="${1:-demo.db}"
rm -f "$db"
./build/vamrules demo --db "sqlite:$db"
