#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer: sets up the packages
# (scripts/setup.sh), builds into build-asan/ with VAMRULES_SANITIZE=ON and runs ctest there, the
# engine tests on SQLite and on a throwaway PostgreSQL cluster as scripts/test.sh runs them. Any
# memory error, leak or undefined behaviour fails the test that caused it.
#
#   sanitize.sh [--no-setup] [CTEST ARGS...]   e.g. sanitize.sh --no-setup -R Compare
#
# --no-setup skips scripts/setup.sh (which also builds build/) when the packages are known to be in
# place. The sanitizer settings below are exported, so a test program in build-asan/ can be rerun
# by hand after `source <(bash scripts/sanitize.sh --print-env)`.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

sanitizer_env() {
  # Leaks are checked at exit (LeakSanitizer); third-party leaks we cannot fix are listed, with the
  # reason, in tests/sanitizers/lsan.supp. Undefined behaviour prints its stack and stops.
  # No strict_string_checks: it wants a terminating NUL even where a length bounds the read, and so
  # flags libxkbcommon's lawful strndup of an X atom name when Qt opens a real display.
  echo "export ASAN_OPTIONS='detect_leaks=1:halt_on_error=1:check_initialization_order=1:detect_stack_use_after_return=1'"
  echo "export LSAN_OPTIONS='suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0'"
  echo "export UBSAN_OPTIONS='print_stacktrace=1:halt_on_error=1'"
  echo "export QT_QPA_PLATFORM=offscreen"
}

setup=1
case "${1:-}" in
  --print-env) sanitizer_env; exit 0 ;;
  --no-setup) setup=0; shift ;;
esac

[ "$setup" -eq 0 ] || bash scripts/setup.sh
eval "$(sanitizer_env)"

# The test programs list their tests when they are built, so the settings above hold for the build too.
# -O1 with line tables only: the sanitizers' usual level, quicker to build than -O2 -g with stacks that
# still name file and line. Benchmarks are not part of the suite and stay out of this build.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DVAMRULES_SANITIZE=ON -DVAMRULES_BENCH=OFF >/dev/null
cmake --build build-asan -j2

cluster=""
stop_cluster() { [ -z "$cluster" ] || bash "$root/scripts/postgres_cluster.sh" stop "$cluster"; }
trap stop_cluster EXIT
if started="$(bash scripts/postgres_cluster.sh start)"; then
  cluster="$(sed -n 1p <<<"$started")"
  export VAMRULES_TEST_POSTGRES_URL="$(sed -n 2p <<<"$started")"
elif [ "${CI:-}" = "true" ]; then
  echo "sanitize.sh: the PostgreSQL test cluster did not start; the engine tests need it under CI" >&2
  exit 1
else
  echo "sanitize.sh: no PostgreSQL test cluster; its engine tests are skipped" >&2
fi

cd build-asan
# Instrumented programs run two to three times slower than the normal build.
ctest --output-on-failure -j2 --timeout 1800 "$@"
