#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/, and runs each target in turn for SECONDS (default 60) from its seeds
# (fuzz/corpus/<target>/) and past findings (fuzz/regressions/<target>/). New inputs the fuzzer
# keeps go to build-fuzz/corpus/<target>/, never into the source tree; an input that crashes,
# leaks, hangs or breaks an invariant is written to build-fuzz/findings/<target>/. Prints per target
# the executions, the time run and the findings.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 300 tsql_adapter
#
# Needs what scripts/setup.sh installs (clang, libclang-rt-14-dev); installs nothing itself.
# The machine is shared: the build uses two jobs and the targets run one at a time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(tsql_adapter recordset_filter ini_file grid_layout recordset_json)
fi
build=$root/build-fuzz
# Targets that read files write their inputs into a temporary folder; a run ended by a finding or
# the time limit may leave it, so it lives in the build folder.
export TMPDIR=$build/tmp
mkdir -p "$TMPDIR"

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing; run scripts/setup.sh" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVAMRULES_FUZZ=ON -DVAMRULES_TESTS=OFF -DVAMRULES_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

printf '\n%-18s %14s %9s %9s  %s\n' target executions seconds findings "first finding"
status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=("$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && seeds+=("$root/fuzz/regressions/$target")
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")

  start=$(date +%s)
  # A finding ends the run with a non-zero status; the table below reports it.
  "$build/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || true
  elapsed=$(( $(date +%s) - start ))

  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f -newermt "@$start" | sort)
  count=$(printf '%s' "$found" | grep -c . || true)
  printf '%-18s %14s %9s %9s  %s\n' "$target" "${executions:-?}" "$elapsed" "$count" "$(printf '%s' "$found" | head -1)"
  [ "$count" -eq 0 ] || status=1
done
echo
echo "logs: $build/logs/; reproduce a finding: $build/fuzz/fuzz_<target> <finding file>"
exit $status
