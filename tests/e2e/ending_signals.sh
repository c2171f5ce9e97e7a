#!/usr/bin/env bash
# Every signal whose default action ends a process ends portlupe that way, with the terminal
# given back byte for byte (stty -g before and after) and the status the shell shows for that
# signal, 128 + n. Ctrl+C, a key in the raw terminal, ends it as SIGINT would. A signal ignored
# at the start (nohup) stays ignored. A write past the file-size limit is a failed write, not
# SIGXFSZ: the recording breaks off with one line naming it and status 2.
source "$(dirname "$0")/lib.sh"
prog=$1

# Those taken at the next wait, the faults, and the rest, by the names kill -l knows.
signals=(TERM HUP INT QUIT
  SEGV BUS FPE ILL ABRT TRAP SYS XCPU
  USR1 USR2 ALRM PIPE VTALRM PROF IO PWR STKFLT
  RTMIN RTMIN+1 RTMIN+3 RTMAX-1 RTMAX
  C-c)
for signal in "${signals[@]}"; do
  echo "# $signal"
  e2e_start 80 25 "$prog"
  wait_for "Bezeichnung"
  if [[ $signal == C-c ]]; then
    send_keys C-c
    number=$(kill -l INT)
  else
    kill -"$signal" "$(program_pid)"
    number=$(kill -l "$signal")
  fi
  wait_for_exit $((128 + number))
done

echo "# ignored at the start"
e2e_start 80 25 bash -c 'trap "" HUP USR1 RTMIN; exec "$0"' "$prog"
wait_for "Bezeichnung"
for signal in HUP USR1 RTMIN; do
  kill -"$signal" "$(program_pid)"
done
wait_settled
[[ ! -s $E2E_DIR/status ]] || fail "an ignored signal ended the program"
expect_screen "Bezeichnung"
send_keys q
wait_for_exit 0

echo "# past the file-size limit"
# ulimit -f counts KiB: one holds the VCD's header and a few of the sweep's changes.
record=$E2E_DIR/speed.vcd
e2e_start 80 25 bash -c 'ulimit -f 1; exec "$0" --circuit speed --record "$1" 2>"$1.err"' \
  "$prog" "$record"
# The sweep takes some seconds to fill the KiB.
screen_shows "PROGRAMM BEENDET" 300 || fail "the recording did not break off"
wait_for_exit 2
[[ $(wc -l <"$record.err") == 1 ]] || fail "standard error: $(cat "$record.err")"
grep -qF "die Aufzeichnung '$record' bricht ab: Die Datei ist zu groß" "$record.err" ||
  fail "standard error: $(cat "$record.err")"
# The record that did not fit is cut off again: the file ends after its last whole one.
[[ $(tail -c 1 "$record" | od -An -c | tr -d ' ') == '\n' ]] ||
  fail "the recording ends mid-line: $(tail -c 20 "$record")"
echo "ok"
