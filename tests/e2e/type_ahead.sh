#!/usr/bin/env bash
# Type-ahead in a real terminal, as the PC's keyboard buffer had it: of a paste into the
# workbench's decimal port entry only the first 15 keys come through (the line echoes each
# one it reads), and a Ctrl+C behind a paste still ends the program at once, status 130.
source "$(dirname "$0")/lib.sh"
prog=$1

to_port_entry() {
  e2e_start 80 25 "$prog"
  wait_for "Mit belibiger Taste weiter..."
  send_keys Space
  wait_for "0.ENDE"
  send_keys 6 Enter
  wait_for "PORT [A]UTOMATISCH     [E]INSTELLEN"
  send_keys e d
  wait_for "DEZIMALE PORT EINGABE"
}

digits=""
for ((i = 0; i < 30; i++)); do digits+="1234567890"; done

to_port_entry
send_keys -l "${digits:0:40}"
wait_for "${digits:0:15}"
expect_no_screen "${digits:0:16}"
send_keys C-c
wait_for_exit 130

to_port_entry
send_keys -l "$digits"
send_keys C-c
wait_for_exit 130
echo "ok"
