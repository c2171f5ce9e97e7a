#!/usr/bin/env bash
# portlupe ends on SIGTERM, SIGHUP and Ctrl+C with the terminal restored.
source "$(dirname "$0")/lib.sh"
prog=$1

for case in TERM:143 HUP:129 C-c:130; do
  signal=${case%%:*}
  status=${case##*:}
  e2e_start 80 25 "$prog"
  wait_for "Bezeichnung"
  if [[ $signal == C-c ]]; then
    send_keys C-c
  else
    kill -"$signal" "$(program_pid)"
  fi
  wait_for_exit "$status"
  tmux -L "$E2E_SOCKET" kill-server
done
