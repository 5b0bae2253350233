#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite. The engine tests
# run on SQLite and on a throwaway PostgreSQL cluster started here (scripts/postgres_cluster.sh)
# and stopped on the way out, whatever the outcome. Without PostgreSQL the script stops with an
# error under CI (CI=true); elsewhere the PostgreSQL instances are skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
VAMRULES_WERROR=ON bash scripts/setup.sh

cluster=""
stop_cluster() { [ -z "$cluster" ] || bash "$root/scripts/postgres_cluster.sh" stop "$cluster"; }
trap stop_cluster EXIT
if started="$(bash scripts/postgres_cluster.sh start)"; then
  cluster="$(sed -n 1p <<<"$started")"
  export VAMRULES_TEST_POSTGRES_URL="$(sed -n 2p <<<"$started")"
elif [ "${CI:-}" = "true" ]; then
  echo "test.sh: the PostgreSQL test cluster did not start; the engine tests need it under CI" >&2
  exit 1
else
  echo "test.sh: no PostgreSQL test cluster; its engine tests are skipped" >&2
fi

cd build
ctest --output-on-failure -j2 --timeout 600
