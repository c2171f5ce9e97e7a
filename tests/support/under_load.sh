#!/usr/bin/env bash
# The suite beside a CPU hog on every core, as CI and users run it on a busy machine: one whole
# ctest run, then the end-to-end and driver tests RUNS times more. Prints each run's failures
# and one closing line; exits 1 when any run failed.
# Usage: under_load.sh BUILD_DIR [RUNS] [JOBS]
set -uo pipefail
build=$1 runs=${2:-3} jobs=${3:-$(nproc)}
command -v stress-ng >/dev/null || {
  echo "under_load: stress-ng not found; the Debian package stress-ng brings it" >&2
  exit 2
}
hogs=$(nproc)
stress-ng --cpu "$hogs" --timeout 3h --quiet &
hog=$!
trap 'kill "$hog" 2>/dev/null; wait "$hog" 2>/dev/null' EXIT
echo "under_load: $hogs CPU hogs (stress-ng, pid $hog) beside ctest -j $jobs"

failed_runs=0 total_runs=0
declare -A failures=()
# run NAME CTEST-ARGS...: one ctest run under the hog; its failed tests counted by name.
run() {
  local name=$1 log
  shift
  log=$(mktemp)
  total_runs=$((total_runs + 1))
  local started=$SECONDS
  ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@" >"$log" 2>&1
  local status=$? test
  local summary
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (status $status)")
  echo "under_load: run $total_runs ($name, $((SECONDS - started)) s): $summary"
  if ((status != 0)); then
    failed_runs=$((failed_runs + 1))
    while read -r test; do
      [[ -n $test ]] || continue
      failures[$test]=$((${failures[$test]:-0} + 1))
      echo "under_load:   failed: $test"
    done < <(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (.*$/\1/p' "$log")
    cp "$log" "$build/under-load-run-$total_runs.log"
    echo "under_load:   its output: $build/under-load-run-$total_runs.log"
  fi
  rm -f "$log"
}

run all
for ((i = 1; i <= runs; i++)); do
  run "e2e and driver" -L 'e2e|driver'
done

list=""
for test in "${!failures[@]}"; do list+=" $test (${failures[$test]}x)"; done
echo "under load: $total_runs runs, $failed_runs failed${list:+:$list}"
((failed_runs == 0))
