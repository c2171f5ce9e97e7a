#!/usr/bin/env bash
# --check end to end on the simulated bench, without a terminal: the exit status, the summary
# and the diagnosis on standard output, a usage error before the port is touched, and each
# report file written. The program is kordane or mervolt.
set -uo pipefail
prog=$1
name=$(basename "$prog")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case $name in
  kordane) total=512 ;;
  mervolt) total=200 ;;
  *) echo "FAIL: check.sh runs kordane or mervolt, not $name"; exit 1 ;;
esac

fail() {
  echo "FAIL $name: $*"
  echo "--- stdout ---"; cat "$tmp/out"
  echo "--- stderr ---"; cat "$tmp/err"
  exit 1
}

# expect STATUS TEXT ARGS...: runs the check; the status and a line of standard output.
expect() {
  local status=$1 text=$2
  shift 2
  "$prog" --check --settle 0 "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
  local got=$?
  [[ $got == "$status" ]] || fail "$* gave status $got, not $status"
  grep -qxF -- "$text" "$tmp/out" || fail "$* did not print '$text'"
}

expect 0 "Prüfung: $total Aufgaben, $total richtig (100 %)"
expect 0 "Diagnose: kein Fehler"
[[ ! -s $tmp/err ]] || fail "a progress line on standard error that is no terminal"
grep -q $'\033' "$tmp/out" && fail "colour in a pipe"
expect 1 "Diagnose: Pin 12 hängt auf 0" --fault 12=0
expect 1 "Diagnose: Pins 10 und 11 vertauscht" --fault swap:10,11
expect 1 "Diagnose: keine Schaltung angeschlossen" --circuit none

# A report name that names no format: one line, status 2, before anything is sent.
"$prog" --check --settle 0 --report "$tmp/x.txt" >"$tmp/out" 2>"$tmp/err"
[[ $? == 2 && $(wc -l <"$tmp/err") == 1 && ! -s $tmp/out && ! -e $tmp/x.txt ]] ||
  fail "--report x.txt was not refused in one line"
"$prog" --check --settle 0 --report "$tmp/no/such/x.tap" >"$tmp/out" 2>"$tmp/err"
[[ $? == 2 && $(wc -l <"$tmp/err") == 1 ]] || fail "an unwritable report was not refused in one line"

# Each report, with its first line as a consumer expects it.
for report in x.tap:'TAP version 14' x.xml:'<?xml version="1.0" encoding="UTF-8"?>' \
              x.csv:$'a,op,b,expected,read,ok,status,control,pins\r' x.json:'{'; do
  file=${report%%:*} first=${report#*:}
  expect 1 "Diagnose: Pin 12 hängt auf 0" --fault 12=0 --report "$tmp/$file"
  [[ $(head -n 1 "$tmp/$file") == "$first" ]] || fail "$file starts with $(head -n 1 "$tmp/$file")"
done
grep -qx "1..$total" "$tmp/x.tap" || fail "x.tap has no plan 1..$total"
[[ $(grep -c '^not ok ' "$tmp/x.tap") == $(grep -c '<failure ' "$tmp/x.xml") ]] ||
  fail "TAP and JUnit count different failures"
[[ $(grep -c ',0,0x' "$tmp/x.csv") == $(grep -c '^not ok ' "$tmp/x.tap") ]] ||
  fail "CSV and TAP count different failures"
grep -q '"text": "Pin 12 hängt auf 0"' "$tmp/x.json" || fail "x.json lacks the diagnosis"
echo "PASS $name --check"
