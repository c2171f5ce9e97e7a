#!/usr/bin/env bash
# Without a terminal, and with a port that cannot be opened, a program says so in one line
# on standard error and ends with status 2 before it draws anything.
set -uo pipefail
prog=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

check() {  # check NAME EXPECTED-TEXT COMMAND...
  local name=$1 expected=$2
  shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  local status=$?
  [[ $status == 2 ]] || { echo "FAIL $name: status $status"; exit 1; }
  [[ $(wc -l <"$tmp/err") == 1 ]] || { echo "FAIL $name: stderr: $(cat "$tmp/err")"; exit 1; }
  grep -qF -- "$expected" "$tmp/err" || { echo "FAIL $name: $(cat "$tmp/err")"; exit 1; }
  [[ ! -s $tmp/out ]] || { echo "FAIL $name: drew on standard output"; exit 1; }
}

check "no terminal" "Terminal" "$prog" </dev/null
check "missing ppdev device" "/dev/parport99" "$prog" --port ppdev:/dev/parport99
check "missing raw file" "$tmp/none" "$prog" --port "raw:378:$tmp/none"
TAVRIN_PORT=bogus check "bad TAVRIN_PORT" "bogus" "$prog"
"$prog" --help | grep -q -- "--port SPEC" || { echo "FAIL --help"; exit 1; }
"$prog" --version | grep -q "1.0" || { echo "FAIL --version"; exit 1; }
echo "refusals ok"
