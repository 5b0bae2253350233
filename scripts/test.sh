#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs the whole test suite. The engine tests
# run on SQLite and on a throwaway PostgreSQL cluster started here (scripts/postgres_cluster.sh)
# and stopped on the way out, whatever the outcome. Without PostgreSQL the script stops with an
# error under CI (CI=true); elsewhere the PostgreSQL instances are skipped with a message.
# The same cluster is reached a second time through ODBC (psqlODBC), so the engine suite also runs
# on its "Odbc" engine; the driver is registered in an odbcinst.ini of a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
VAMRULES_WERROR=ON bash scripts/setup.sh

cluster=""
odbc_folder=""
stop_cluster() {
  [ -z "$odbc_folder" ] || rm -rf "$odbc_folder"
  [ -z "$cluster" ] || bash "$root/scripts/postgres_cluster.sh" stop "$cluster"
}
trap stop_cluster EXIT
if started="$(bash scripts/postgres_cluster.sh start)"; then
  cluster="$(sed -n 1p <<<"$started")"
  export VAMRULES_TEST_POSTGRES_URL="$(sed -n 2p <<<"$started")"
  psqlodbc=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
  if [ -f "$psqlodbc" ]; then
    odbc_folder="$(mktemp -d /tmp/vamrules-odbc.XXXXXX)"
    printf '[vamrules-psqlodbc]\nDescription=PostgreSQL ODBC driver (Unicode)\nDriver=%s\n' "$psqlodbc" >"$odbc_folder/odbcinst.ini"
    : >"$odbc_folder/odbc.ini"
    export ODBCSYSINI="$odbc_folder" ODBCINI="$odbc_folder/odbc.ini"
    # The cluster listens on its folder's Unix socket at PostgreSQL's default port.
    odbc_user="$(sed -n 's/.*[?&]user=\([^&]*\).*/\1/p' <<<"$VAMRULES_TEST_POSTGRES_URL")"
    export VAMRULES_TEST_ODBC_CONNECTION="Driver=vamrules-psqlodbc;Server=$cluster;Port=5432;Database=vamrules;Username=$odbc_user"
  elif [ "${CI:-}" = "true" ]; then
    echo "test.sh: psqlODBC ($psqlodbc) is missing; the ODBC engine tests need it under CI" >&2
    exit 1
  else
    echo "test.sh: no psqlODBC driver; the ODBC engine tests are skipped" >&2
  fi
elif [ "${CI:-}" = "true" ]; then
  echo "test.sh: the PostgreSQL test cluster did not start; the engine tests need it under CI" >&2
  exit 1
else
  echo "test.sh: no PostgreSQL test cluster; its engine tests are skipped" >&2
fi

cd build
ctest --output-on-failure -j2 --timeout 600
