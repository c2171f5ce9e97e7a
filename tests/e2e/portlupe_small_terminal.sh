#!/usr/bin/env bash
# A terminal smaller than 80x25 is told what is needed; the monitor comes up when it grows.
source "$(dirname "$0")/lib.sh"
prog=$1

e2e_start 70 20 "$prog"
wait_for "Das Terminal ist zu klein: nötig sind 80×25 Zeichen, es hat 70×20."
expect_no_screen "Bezeichnung"
tmux -L "$E2E_SOCKET" resize-window -t main -x 80 -y 25
wait_for "Bezeichnung"
wait_for "Masseleitung"
expect_no_screen "zu klein"
send_keys q
wait_for_exit 0
