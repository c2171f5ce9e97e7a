# Helpers for driving a built program in a real terminal: tmux at a fixed size, keys typed
# with send-keys, the screen read back with capture-pane.
set -euo pipefail

if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux not found; the Debian package tmux brings it"
  exit 77
fi

E2E_SOCKET="e2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d)
trap 'tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; rm -rf "$E2E_DIR"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen_text >&2 || true
  exit 1
}

# e2e_start COLUMNS ROWS PROGRAM [ARGS...]: runs the program in a new terminal; when it ends,
# its exit status and the terminal's settings are written to files of E2E_DIR.
e2e_start() {
  local columns=$1 rows=$2
  shift 2
  # A terminal of its own for each start: a server still going down after kill-server must
  # not be the one the next start talks to, nor the last run's files its results.
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  E2E_SOCKET="e2e-$$-$RANDOM"
  rm -f "$E2E_DIR"/stty.* "$E2E_DIR/status"
  local command
  printf -v command '%q ' "$@"
  cat >"$E2E_DIR/run.sh" <<SCRIPT
ulimit -c 0
stty -g >"$E2E_DIR/stty.before"
$command
echo \$? >"$E2E_DIR/status"
stty -g >"$E2E_DIR/stty.after"
echo "PROGRAMM BEENDET"
exec sleep 600
SCRIPT
  # tmux runs the pane's command with $SHELL -c: bash, whatever the user's login shell (nologin,
  # or dash, which would stand between the pane and the program).
  SHELL=/bin/bash tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -x "$columns" -y "$rows" -s main \
    "TERM=${E2E_TERM:-tmux-256color} LANG=C.UTF-8 bash --noprofile --norc $E2E_DIR/run.sh"
}

screen_text() { tmux -L "$E2E_SOCKET" capture-pane -p -t main; }
# screen_has TEXT: whether the screen shows TEXT now. The screen is taken whole before it is
# searched: a search that stops at the first match must not cut its producer off.
screen_has() {
  local screen
  screen=$(screen_text) || return 1
  [[ $screen == *"$1"* ]]
}
# The screen with its colours and attributes as SGR sequences.
screen_colors() { tmux -L "$E2E_SOCKET" capture-pane -e -p -t main; }

send_keys() { tmux -L "$E2E_SOCKET" send-keys -t main "$@"; }

# screen_shows TEXT TENTHS: whether the text comes onto the screen within TENTHS × 0.1 s.
screen_shows() {
  local i
  for ((i = 0; i < $2; i++)); do
    screen_has "$1" && return 0
    sleep 0.1
  done
  return 1
}

# wait_for TEXT: waits up to 10 s for the text to appear on the screen.
wait_for() { screen_shows "$1" 100 || fail "'$1' did not appear"; }

# expect_screen TEXT: the text is on the screen. The terminal library sends one update in
# several writes and tmux may show the screen between them, so it is given 2 s to settle.
expect_screen() { screen_shows "$1" 20 || fail "screen lacks '$1'"; }
expect_no_screen() { ! screen_has "$1" || fail "screen shows '$1'"; }

# wait_for_exit STATUS: waits for the program to end with that status, terminal restored.
wait_for_exit() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $E2E_DIR/stty.after ]] && break
    sleep 0.1
  done
  [[ -s $E2E_DIR/stty.after ]] || fail "the program did not end"
  local status
  status=$(cat "$E2E_DIR/status")
  [[ $status == "$1" ]] || fail "exit status $status, expected $1"
  diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" >/dev/null ||
    fail "terminal settings not restored: $(diff "$E2E_DIR/stty.before" "$E2E_DIR/stty.after")"
  wait_for "PROGRAMM BEENDET"
}

# expect_port_lost TEXT: the program ended on a lost port with one line, which holds TEXT: a
# line as the screen shows it, joined again where the terminal wrapped it.
expect_port_lost() {
  local screen lines
  screen=$(tmux -L "$E2E_SOCKET" capture-pane -p -J -t main)
  lines=$(grep -F "antwortet nicht mehr" <<<"$screen" || true)
  [[ -n $lines && $(wc -l <<<"$lines") == 1 ]] || fail "not one line on the lost port: '$lines'"
  [[ $lines == *"$1"* ]] || fail "the lost port's line lacks '$1': $lines"
}

# The process id of the program running in the terminal.
program_pid() {
  local shell_pid children
  shell_pid=$(tmux -L "$E2E_SOCKET" display -p -t main '#{pane_pid}')
  children=$(pgrep -P "$shell_pid")
  echo "${children%%$'\n'*}"
}

# bytes_read: how many bytes the program has read so far (its terminal's keys among them).
bytes_read() { awk '$1 == "rchar:" { print $2 }' "/proc/$(program_pid)/io"; }

# wait_settled [BYTES]: waits up to 10 s until the program has dealt with everything it was
# sent and waits again: more than BYTES read (when given), no key left in its terminal's input,
# no output that tmux has not taken, no signal pending, and the process asleep. What the
# program did about the keys or signals is then on the screen, or the program has ended.
wait_settled() {
  local i pid state pending
  command -v python3 >/dev/null || {
    echo "SKIP: python3 not found; it looks at the terminal's queues (Debian package python3)"
    exit 77
  }
  for ((i = 0; i < 100; i++)); do
    [[ -s $E2E_DIR/status ]] && return 0
    pid=$(program_pid)
    if [[ -n $pid ]] && { [[ -z ${1:-} ]] || (($(bytes_read) > $1)); }; then
      state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null || true)
      pending=$(awk '$1 == "SigPnd:" || $1 == "ShdPnd:" { printf "%s", $2 }' \
        "/proc/$pid/status" 2>/dev/null || true)
      if [[ $state == S && $pending =~ ^0+$ ]] && [[ $(terminal_queues) == "0 0" ]]; then
        return 0
      fi
    fi
    sleep 0.1
  done
  fail "the program did not settle"
}

# terminal_queues: the bytes waiting in the pane's terminal: typed and not yet read by the
# program, written and not yet read by tmux.
terminal_queues() {
  python3 - "$(tmux -L "$E2E_SOCKET" display -p -t main '#{pane_tty}')" <<'PYTHON'
import array, fcntl, os, sys, termios

fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
queues = []
for request in (termios.FIONREAD, termios.TIOCOUTQ):
    count = array.array("i", [0])
    fcntl.ioctl(fd, request, count)
    queues.append(str(count[0]))
print(" ".join(queues))
PYTHON
}
