#!/usr/bin/env bash
# SIGTSTP, SIGTTIN and SIGTTOU sent by kill, on the Linux console, xterm and xterm-256color, in
# a shell with job control (dash, which leaves the terminal's modes as a stopped job left
# them): the program gives the terminal back (the alternate screen left, the screen cleared
# where there is none, the shell's modes) and stops; continued in the background it stops
# again and draws nothing; continued in the foreground (fg) it takes the terminal again in its
# own modes, draws its screen in full and reads keys (portlupe: its clock runs on); SIGTERM
# then ends it with 143 and the shell's modes.
source "$(dirname "$0")/lib.sh"
prog=$1
if ! command -v dash >/dev/null; then
  echo "SKIP: dash not found; it is the job-control shell here (Debian package dash)"
  exit 77
fi

# What the program shows once started, and the keys after fg with the answer they bring.
case $(basename "$prog") in
  tavrin) shown="Mit belibiger Taste weiter..." keys=Space answer="0.ENDE" ;;
  kordane) shown="Geben Sie Zahl A" keys=3 answer="Geben Sie + oder - ein" ;;
  mervolt) shown="╚═══" keys="" answer="" ;;
  portlupe) shown="Bezeichnung" keys="" answer="" ;;
esac

pane() { tmux -L "$E2E_SOCKET" display -p -t main "#{$1}"; }
modes() { stty -g <"$(pane pane_tty)"; }
alternate_screen() { pane alternate_on; }
# wait_stopped PID: waits up to 10 s for the process to be stopped.
wait_stopped() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ $(awk '{ print $3 }' "/proc/$1/stat") == T ]] && return 0
    sleep 0.1
  done
  fail "the program did not stop"
}
# expect_given_back: the shell's screen and modes, the program's screen gone.
expect_given_back() {
  [[ $(alternate_screen) == 0 ]] || fail "$1: the alternate screen is still on"
  expect_no_screen "$shown"
  [[ $(modes) == "$(cat "$E2E_DIR/stty.before")" ]] || fail "$1: modes $(modes), not the shell's"
}
clock() { screen_text | sed -n 24p | cut -c36-43; }

for E2E_TERM in linux xterm xterm-256color; do
  if ! infocmp "$E2E_TERM" >/dev/null 2>&1; then
    echo "SKIP $E2E_TERM: no terminfo entry (the Debian package ncurses-term brings it)"
    continue
  fi
  for signal in TSTP TTIN TTOU; do
    echo "# $E2E_TERM $signal"
    tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
    E2E_SOCKET="e2e-$$-$RANDOM"
    rm -f "$E2E_DIR"/stty.* "$E2E_DIR/status"
    SHELL=/bin/sh tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x 80 -y 25 -s main \
      "TERM=$E2E_TERM LANG=C.UTF-8 PS1='SHELL> ' ENV= exec dash -i"
    wait_for "SHELL>"
    modes >"$E2E_DIR/stty.before"
    send_keys "$prog" Enter
    wait_for "$shown"
    own_modes=$(modes)
    pid=$(program_pid)
    case $E2E_TERM in linux) own_screen=0 ;; *) own_screen=1 ;; esac

    kill -"$signal" "$pid"
    wait_stopped "$pid"
    expect_given_back "stopped"
    wait_for "Stopped"

    kill -CONT "$pid"
    wait_stopped "$pid"
    expect_given_back "continued in the background"

    send_keys "fg; echo \$? >$E2E_DIR/status; stty -g >$E2E_DIR/stty.after; echo PROGRAMM BEENDET" Enter
    wait_for "$shown"
    [[ $(alternate_screen) == "$own_screen" ]] || fail "fg: alternate screen $(alternate_screen)"
    [[ $(modes) == "$own_modes" ]] || fail "fg: modes $(modes), not the program's $own_modes"
    if [[ -n $keys ]]; then
      send_keys "$keys"
      wait_for "$answer"
    fi
    if [[ $(basename "$prog") == portlupe ]]; then
      before=$(clock)
      for ((i = 0; i < 100; i++)); do
        [[ $(clock) != "$before" ]] && break
        sleep 0.1
      done
      [[ $(clock) != "$before" ]] || fail "fg: the clock stands still at $before"
    fi
    kill -TERM "$pid"
    wait_for_exit 143
  done
done
echo "ok"
