#!/usr/bin/env bash
# SIGTERM and SIGHUP end the workbench at once in every kind of wait, with the terminal
# restored: a blocking key read (the menu), line input (the port entry of item 6), a delay
# loop (the speed monitor, item 7) and polling (the port monitor, item 9).
source "$(dirname "$0")/lib.sh"
prog=$1

to_menu() {
  e2e_start 80 25 "$prog"
  wait_for "Mit belibiger Taste weiter..."
  send_keys Space
  wait_for "0.ENDE"
}

for signal in TERM:143 HUP:129; do
  for wait in menu line delay poll; do
    to_menu
    case $wait in
      line)
        send_keys 6 Enter
        wait_for "PORT [A]UTOMATISCH     [E]INSTELLEN"
        send_keys e d
        wait_for "DEZIMALE PORT EINGABE"
        ;;
      delay)
        send_keys 7 Enter
        wait_for "[["
        ;;
      poll)
        send_keys 9 Enter
        wait_for "Bezeichnung"
        ;;
    esac
    wait_settled
    kill -"${signal%%:*}" "$(program_pid)"
    wait_for_exit "${signal##*:}"
    tmux -L "$E2E_SOCKET" kill-server
  done
done
echo "ok"
