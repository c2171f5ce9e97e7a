#!/usr/bin/env bash
# In a terminal smaller than 80x25 (most open at 80x24) the workbench shows a notice that says
# how to leave, and keys typed meanwhile do nothing: x, Enter would otherwise pass the about
# box and end the program through item 0. Ctrl+C during the notice restores the terminal.
source "$(dirname "$0")/lib.sh"
prog=$1

e2e_start 80 24 "$prog"
wait_for "Das Terminal ist zu klein: nötig sind 80×25 Zeichen, es hat 80×24."
expect_screen "Fenster vergrößern oder mit Strg+C beenden."
read_so_far=$(bytes_read)
send_keys x Enter x Enter 0 Enter
wait_settled "$read_so_far"
[[ ! -e $E2E_DIR/status ]] || fail "the program ended with status $(cat "$E2E_DIR/status")"
tmux -L "$E2E_SOCKET" resize-window -t main -x 80 -y 25
wait_for "Mit belibiger Taste weiter..."
expect_no_screen "zu klein"
send_keys Space
wait_for "0.ENDE"
send_keys C-c
wait_for_exit 130
tmux -L "$E2E_SOCKET" kill-server

e2e_start 80 24 "$prog"
wait_for "Das Terminal ist zu klein"
send_keys C-c
wait_for_exit 130
echo "ok"
