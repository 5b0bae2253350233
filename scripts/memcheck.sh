#!/usr/bin/env bash
# The demo (`vamrules demo`, the main job) under valgrind's memcheck: on a fresh SQLite database,
# then on a throwaway PostgreSQL cluster when one starts. Any invalid read or write, use of an
# uninitialised value or leaked block fails the script; each run's log and summary is left in the
# work folder. Windows are shown headless (no display), so only the component's code is measured.
#
#   memcheck.sh [--no-setup] [WORK_FOLDER]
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
work="$(realpath -m "${1:-$(mktemp -d /tmp/vamrules-memcheck.XXXXXX)}")"
mkdir -p "$work"

unset DISPLAY WAYLAND_DISPLAY
export VAMRULES_HOME="$work/home"

failed=0
# memcheck NAME URL: the demo on URL under valgrind; its log is WORK/NAME.valgrind.log.
memcheck() {
  local name="$1" url="$2" status=0
  valgrind --leak-check=full --error-exitcode=1 --log-file="$work/$name.valgrind.log" \
    "$build/vamrules" demo --db "$url" >"$work/$name.demo.log" 2>&1 || status=$?
  echo "== $name ($url): exit $status"
  grep -E "definitely lost|indirectly lost|possibly lost|ERROR SUMMARY" "$work/$name.valgrind.log" | sed 's/^==[0-9]*== */   /'
  [ "$status" -eq 0 ] || failed=1
}

rm -f "$work/demo.db"
memcheck sqlite "sqlite:$work/demo.db"

cluster=""
stop_cluster() { [ -z "$cluster" ] || bash "$root/scripts/postgres_cluster.sh" stop "$cluster"; }
trap stop_cluster EXIT
if started="$(bash scripts/postgres_cluster.sh start)"; then
  cluster="$(sed -n 1p <<<"$started")"
  memcheck postgres "$(sed -n 2p <<<"$started")"
else
  echo "memcheck.sh: no PostgreSQL test cluster; the demo ran on SQLite only" >&2
fi

echo "logs: $work"
exit "$failed"
