#!/usr/bin/env bash
# A terminal type that the terminal database does not know: one line naming it, status 2.
source "$(dirname "$0")/lib.sh"
prog=$1

E2E_TERM=no-such-terminal e2e_start 80 25 bash -c "\"$prog\" 2>\"$E2E_DIR/err\""
wait_for "PROGRAMM BEENDET"
[[ $(cat "$E2E_DIR/status") == 2 ]] || fail "status $(cat "$E2E_DIR/status"), expected 2"
[[ $(wc -l <"$E2E_DIR/err") == 1 ]] || fail "stderr: $(cat "$E2E_DIR/err")"
grep -qF "no-such-terminal" "$E2E_DIR/err" || fail "stderr: $(cat "$E2E_DIR/err")"
