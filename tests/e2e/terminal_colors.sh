#!/usr/bin/env bash
# The PC's colours on the terminals users have: the Linux console (TERM=linux), a stock xterm
# and screen (8 colours, 64 pairs: bright foregrounds in bold), xterm-16color and
# xterm-256color (the PC's palette entries: brown #AA5500 is 130, not ANSI yellow). tmux draws
# each as its SGR sequences, which capture-pane gives back. The trainer's light red on blue,
# the desktop's white on blue and the menu highlight on red, the port monitor's pin groups on
# blue, cyan, red and magenta and its connector rows on brown. On the Linux console the
# trainer's 40 columns are letters with blanks between them, the block digits still join, and
# the screen is cleared when the program ends. With TAVRIN_PALETTE=terminal or
# --terminal-palette the terminal's own 16 colours; without colours the highlight stands out
# in reverse video.
source "$(dirname "$0")/lib.sh"
prog=$1
esc=$'\e'
terms=(linux xterm screen xterm-16color xterm-256color)

expect_colors() {
  local screen
  screen=$(screen_colors)
  [[ $screen == *"$1"* ]] || fail "${E2E_TERM:-}: colours lack '${1//$esc/ESC}'"
}

# The SGR sequences tmux gives for a DOS colour as background, and for a bright foreground on
# a background, on the current terminal type.
on() {
  case $E2E_TERM in
    xterm-256color) printf '%s[48;5;%sm' "$esc" "$2" ;;
    *) printf '%s[4%sm' "$esc" "$1" ;;
  esac
}
bright_on() {  # ANSI-FG PALETTE-FG ANSI-BG PALETTE-BG
  case $E2E_TERM in
    xterm-256color) printf '%s[38;5;%sm%s[48;5;%sm' "$esc" "$2" "$esc" "$4" ;;
    xterm-16color) printf '%s[9%sm%s[4%sm' "$esc" "$1" "$esc" "$3" ;;
    *) printf '%s[1m%s[3%sm%s[4%sm' "$esc" "$esc" "$1" "$esc" "$3" ;;
  esac
}

start() {  # start [ARGS...]: the program up to the screen whose colours are checked
  e2e_start 80 25 "$@"
  case $(basename "$prog") in
    portlupe) wait_for "Masseleitung" ;;
    mervolt) wait_for "╚═══" ;;
    kordane) wait_for "Geben Sie Zahl A" ;;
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

for E2E_TERM in "${terms[@]}"; do
  if ! infocmp "$E2E_TERM" >/dev/null 2>&1; then
    echo "SKIP $E2E_TERM: no terminfo entry (the Debian package ncurses-term brings it)"
    continue
  fi
  export E2E_TERM
  start "$prog"
  case $(basename "$prog") in
    portlupe)
      expect_colors "$(on 4 19)Aus B 0"
      expect_colors "$(on 6 37)Aus B 4"
      expect_colors "$(on 1 124)Ein B 4"
      expect_colors "$(on 5 127)RZ 1"
      expect_colors "$(on 3 130)14  15  16"
      ;;
    tavrin)
      expect_colors "$(bright_on 7 231 4 19)▒▒▒"
      expect_colors "$(on 1 124)║0.ENDE"
      ;;
    mervolt)
      expect_colors "$(bright_on 1 203 4 19)╔══"
      if [[ $E2E_TERM == linux ]]; then
        # The console's font has no fullwidth forms: each letter and a blank.
        expect_screen "║ A u t o r . . ."
        send_keys 7
        wait_for "█████"  # the 7's top row: three blocks, each two columns wide, joined
      else
        expect_screen "║ Ａｕｔｏｒ．．．"
      fi
      ;;
    kordane)
      expect_colors "$(bright_on 7 231 4 19)Geben Sie Zahl A"
      ;;
  esac
  stop
done

# Without an alternate screen the program clears the screen on its way out, so no frozen
# screen stays behind the shell; the alternate screen takes it away by itself.
for E2E_TERM in linux xterm-256color; do
  export E2E_TERM
  start "$prog"
  stop_keeping() { send_keys C-c; wait_for_exit 130; }
  stop_keeping
  if [[ $E2E_TERM == linux ]]; then
    [[ $(screen_text | grep -cv '^\s*$') == 1 ]] ||
      fail "linux: the screen was not cleared at the end"
    [[ $(screen_text | sed -n 1p) == "PROGRAMM BEENDET" ]] ||
      fail "linux: the shell does not start at the top left"
  fi
  tmux -L "$E2E_SOCKET" kill-server
done
unset E2E_TERM

case $(basename "$prog") in
  portlupe)
    start env TAVRIN_PALETTE=terminal "$prog"
    expect_colors "${esc}[43m14  15  16"
    stop
    start "$prog" --terminal-palette
    expect_colors "${esc}[43m01  02  03"
    stop
    ;;
  tavrin)
    E2E_TERM=vt100 start "$prog"
    expect_colors "${esc}[7m║0.ENDE"
    send_keys Up
    wait_for "║9.LPT1-INFO"
    expect_colors "${esc}[7m║9.LPT1-INFO"
    stop
    ;;
  mervolt)
    # The choice of form, overridden by the option and by the variable.
    E2E_TERM=linux start "$prog" --wide-text fullwidth
    expect_screen "║ Ａｕｔｏｒ．．．"
    stop
    E2E_TERM=xterm-256color start env TAVRIN_WIDE_TEXT=spaced "$prog"
    expect_screen "║ A u t o r . . ."
    stop
    ;;
esac
echo "ok"
