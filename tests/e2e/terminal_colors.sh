#!/usr/bin/env bash
# The PC's colours on a 256-colour terminal: the port monitor's connector rows white on
# brown (#AA5500, palette entry 130), not ANSI yellow; the workbench's menu highlight red
# (#AA0000, 124). With TAVRIN_PALETTE=terminal or --terminal-palette the terminal's own 16
# colours; without colours the highlight stands out in reverse video.
source "$(dirname "$0")/lib.sh"
prog=$1
esc=$'\e'

expect_colors() { screen_colors | grep -qF -- "$1" || fail "colours lack '${1//$esc/ESC}'"; }

start() {  # start [ARGS...]: the program up to the screen whose colours are checked
  e2e_start 80 25 "$@"
  case $(basename "$prog") in
    portlupe) wait_for "Masseleitung" ;;
    tavrin)
      wait_for "Mit belibiger Taste weiter..."
      send_keys Space
      wait_for "0.ENDE"
      ;;
  esac
}
stop() {
  send_keys C-c
  wait_for_exit 130
  tmux -L "$E2E_SOCKET" kill-server
}

case $(basename "$prog") in
  portlupe)
    start "$prog"
    expect_colors "${esc}[48;5;130m14  15  16"
    expect_colors "${esc}[48;5;130m01  02  03"
    expect_colors "${esc}[48;5;19mAus B 0"
    stop
    start env TAVRIN_PALETTE=terminal "$prog"
    expect_colors "${esc}[43m14  15  16"
    stop
    start "$prog" --terminal-palette
    expect_colors "${esc}[43m01  02  03"
    stop
    ;;
  tavrin)
    start "$prog"
    expect_colors "${esc}[48;5;124m║0.ENDE"
    stop
    E2E_TERM=vt100 start "$prog"
    expect_colors "${esc}[7m║0.ENDE"
    send_keys Up
    wait_for "║9.LPT1-INFO"
    expect_colors "${esc}[7m║9.LPT1-INFO"
    stop
    ;;
esac
echo "ok"
