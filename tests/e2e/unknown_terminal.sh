#!/usr/bin/env bash
# A terminal type that the terminal database does not know, or one that cannot place the
# cursor (dumb): one line naming it, status 2, nothing drawn.
source "$(dirname "$0")/lib.sh"
prog=$1

for case in "no-such-terminal:ist unbekannt" "dumb:kann den Cursor nicht setzen"; do
  term=${case%%:*}
  E2E_TERM=$term e2e_start 80 25 bash -c "\"$prog\" 2>\"$E2E_DIR/err\""
  wait_for "PROGRAMM BEENDET"
  [[ $(cat "$E2E_DIR/status") == 2 ]] || fail "$term: status $(cat "$E2E_DIR/status"), expected 2"
  [[ $(wc -l <"$E2E_DIR/err") == 1 ]] || fail "$term: stderr: $(cat "$E2E_DIR/err")"
  grep -qF "'$term' ${case#*:}" "$E2E_DIR/err" || fail "$term: stderr: $(cat "$E2E_DIR/err")"
  [[ $(screen_text | grep -cv '^$') == 1 ]] || fail "$term: drew on the terminal"
  tmux -L "$E2E_SOCKET" kill-server
done
