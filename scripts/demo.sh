#!/usr/bin/env bash
# Sets everything up and runs the main job on the embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
db="${1:-demo.db}"
rm -f "$db"
./build/vamrules db init --db "sqlite:$db" --sample
./build/vamrules sql --db "sqlite:$db" "SELECT TOP 5 Goods_No, Goods_Name FROM Goods ORDER BY Goods_No"
