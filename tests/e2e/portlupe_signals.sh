#!/usr/bin/env bash
# portlupe ends on SIGTERM and on Ctrl+C with the terminal restored.
source "$(dirname "$0")/lib.sh"
prog=$1

e2e_start 80 25 "$prog"
wait_for "Bezeichnung"
kill -TERM "$(program_pid)"
wait_for_exit 143
tmux -L "$E2E_SOCKET" kill-server
rm -f "$E2E_DIR"/stty.* "$E2E_DIR/status"

e2e_start 80 25 "$prog"
wait_for "Bezeichnung"
send_keys C-c
wait_for_exit 130
