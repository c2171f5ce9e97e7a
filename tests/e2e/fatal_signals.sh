#!/usr/bin/env bash
# A program killed by a fault signal gives the terminal back byte for byte and then dies by
# that signal (status 128 + n); a signal ignored at the start (nohup) stays ignored.
source "$(dirname "$0")/lib.sh"
prog=$1

for case in SEGV:139 BUS:135 FPE:136 ILL:132 ABRT:134; do
  signal=${case%%:*}
  e2e_start 80 25 "$prog"
  wait_for "Bezeichnung"
  kill -"$signal" "$(program_pid)"
  wait_for_exit "${case##*:}"
  tmux -L "$E2E_SOCKET" kill-server
done

e2e_start 80 25 bash -c 'trap "" HUP; exec "$0"' "$prog"
wait_for "Bezeichnung"
kill -HUP "$(program_pid)"
sleep 0.3
expect_screen "Bezeichnung"
send_keys q
wait_for_exit 0
echo "ok"
