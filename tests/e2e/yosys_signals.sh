#!/usr/bin/env bash
# A signal while Yosys translates the circuit file, before the program has drawn anything:
# Yosys, in a process group of its own and so out of reach of the terminal's ^C, is ended with
# its child, its folder is removed, the terminal is as it was, and the program ends with the
# status the shell shows for the signal, 128 + n. A yosys of the test's own that never ends
# stands in for a long translation.
source "$(dirname "$0")/lib.sh"
prog=$1

bin=$E2E_DIR/bin tmp=$E2E_DIR/tmp
mkdir "$bin" "$tmp"
cat >"$bin/yosys" <<SCRIPT
#!/bin/sh
tail -f /dev/null &
echo "\$\$ \$!" >"$E2E_DIR/yosys.pids"
wait
SCRIPT
chmod +x "$bin/yosys"
printf 'module a(input p02_a, output p10_y);\n  assign p10_y = p02_a;\nendmodule\n' >"$E2E_DIR/a.v"

# ended PID: the process is gone, or a zombie that no one reaps here.
ended() { [[ ! -e /proc/$1/stat ]] || [[ $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) == Z ]]; }

# SIGQUIT's default dumps a core: none here.
ulimit -c 0
for signal in TERM INT HUP QUIT; do
  echo "# $signal"
  rm -f "$E2E_DIR/yosys.pids"
  e2e_start 80 25 env PATH="$bin:$PATH" TMPDIR="$tmp" "$prog" --circuit "$E2E_DIR/a.v"
  for ((i = 0; i < 100; i++)); do
    [[ -s $E2E_DIR/yosys.pids ]] && break
    sleep 0.1
  done
  [[ -s $E2E_DIR/yosys.pids ]] || fail "yosys was not started"
  [[ -n $(ls -A "$tmp") ]] || fail "no folder for Yosys in $tmp"
  kill -"$signal" "$(program_pid)"
  wait_for_exit $((128 + $(kill -l "$signal")))
  read -r yosys child <"$E2E_DIR/yosys.pids"
  for pid in "$yosys" "$child"; do
    for ((i = 0; i < 100; i++)); do
      ended "$pid" && break
      sleep 0.1
    done
    ended "$pid" || fail "process $pid of yosys outlived the program"
  done
  [[ -z $(ls -A "$tmp") ]] || fail "left in $tmp: $(ls -A "$tmp")"
done
echo "PASS"
