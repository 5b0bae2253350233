#!/usr/bin/env bash
# The adapter's differential test at nightly size: CASES generated statements (100000 unless
# given) from SEED (20261213 unless given) run on SQLite and on a throwaway PostgreSQL cluster
# through the adapter, every answer compared; then the table of the server's documented answers on
# both engines. Prints "differential: seed S, N cases, D disagreements, U undecided by the server"
# and fails on any disagreement (docs/reliability.md says what the server leaves undecided).
#
#   differential.sh [--no-setup] [CASES [SEED]]
#
# --no-setup skips scripts/setup.sh (packages and the build into build/); VAMRULES_BUILD_DIR names
# another build folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

setup=1
[ "${1:-}" != "--no-setup" ] || { setup=0; shift; }
[ "$setup" -eq 0 ] || bash scripts/setup.sh
build="$(realpath "${VAMRULES_BUILD_DIR:-build}")"

cluster=""
stop_cluster() { [ -z "$cluster" ] || bash "$root/scripts/postgres_cluster.sh" stop "$cluster"; }
trap stop_cluster EXIT
started="$(bash scripts/postgres_cluster.sh start)"
cluster="$(sed -n 1p <<<"$started")"

VAMRULES_TEST_POSTGRES_URL="$(sed -n 2p <<<"$started")" \
VAMRULES_DIFFERENTIAL_CASES="${1:-100000}" VAMRULES_DIFFERENTIAL_SEED="${2:-20261213}" \
  "$build/tests/test_tsql" --gtest_filter='Differential.*:*DocumentedAnswers*'
