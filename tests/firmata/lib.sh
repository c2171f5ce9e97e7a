# Uno benches for the Firmata scenarios: each scenario starts its own (benches run side by
# side, so none relies on simavr's fixed /tmp/simavr-uart0), and every bench still running
# is stopped when the script ends. Source after tests/e2e/lib.sh, whose EXIT trap runs after
# this one's. Needs UNO_BENCH, the built uno_bench, and FIRMATA_SH, tests/firmata/firmware.sh.
set -euo pipefail

BENCH_DIR=$(mktemp -d)
BENCH_PIDS=()
eval "bench_earlier_exit=($(trap -p EXIT))"
trap 'bench_stop_all; '"${bench_earlier_exit[2]:-}" EXIT

# The firmware, once per script: the script is skipped (77, with the line firmware.sh gave)
# where it cannot be had.
bench_firmware() {
  local status=0
  BENCH_HEX=$(bash "$FIRMATA_SH") || status=$?
  ((status == 0)) || exit "$status"
}

# bench_start CIRCUIT [--swap P,Q] | bench_start --silent: a bench of its own; its pty in
# BENCH_PTY, its process in BENCH_PID. The bench names its pty at once; the firmware starts
# some 2 s later, as an Uno's does after the reset that opening it brings.
bench_start() {
  local out=$BENCH_DIR/pty.${#BENCH_PIDS[@]} i
  if [[ $1 == --silent ]]; then
    "$UNO_BENCH" --silent >"$out" 2>>"$BENCH_DIR/bench.err" &
  else
    [[ -n ${BENCH_HEX:-} ]] || bench_firmware
    "$UNO_BENCH" "$BENCH_HEX" "$@" >"$out" 2>>"$BENCH_DIR/bench.err" &
  fi
  BENCH_PID=$!
  BENCH_PIDS+=("$BENCH_PID")
  for ((i = 0; i < 600; i++)); do
    [[ $(cat "$out") == */dev/* ]] && break
    kill -0 "$BENCH_PID" 2>/dev/null || break
    sleep 0.1
  done
  BENCH_PTY=$(cat "$out")
  [[ $BENCH_PTY == /dev/* && -c $BENCH_PTY ]] ||
    bench_fail "uno_bench $* named no pty: $(cat "$BENCH_DIR/bench.err")"
}

# bench_stop [PID]: ends the bench (the last started), which closes its pty as an unplugged
# Uno's goes away.
bench_stop() {
  local pid=${1:-$BENCH_PID}
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

bench_stop_all() {
  local pid
  for pid in "${BENCH_PIDS[@]}"; do bench_stop "$pid"; done
  rm -rf "$BENCH_DIR"
}

# The board hangs: the AVR stops, its pty stays open and answers nothing.
bench_hang() { kill -USR1 "$BENCH_PID"; }

# fail from tests/e2e/lib.sh, with what the benches said.
bench_fail() {
  [[ -s $BENCH_DIR/bench.err ]] && sed 's/^/uno_bench: /' "$BENCH_DIR/bench.err" >&2
  fail "$@"
}
