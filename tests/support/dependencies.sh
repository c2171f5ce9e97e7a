#!/usr/bin/env bash
# The link graph as promised: the shipped programs carry no test support, and the check's
# tests (the check, its reports, the programs' wirings) need neither ncurses nor the terminal.
# Usage: dependencies.sh CHECK_TESTS PROGRAM...
# No pipefail: grep stops reading early, and nm would then fail on the broken pipe.
set -u
check_tests=$1
shift
# Without the tools nothing is checked: a skip (77), never a pass.
for tool in nm ldd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (Debian packages binutils, libc-bin)"; exit 77; }
done
status=0
for program in "$@"; do
  if nm -C "$program" | grep 'HeadlessBackend' >/dev/null; then
    echo "FAIL $(basename "$program") carries the headless test backend"
    status=1
  fi
done
if ldd "$check_tests" | grep 'libncurses' >/dev/null; then
  echo "FAIL $(basename "$check_tests") links ncurses"
  status=1
fi
if nm -C "$check_tests" | grep 'TerminalBackend' >/dev/null; then
  echo "FAIL $(basename "$check_tests") carries the terminal backend"
  status=1
fi
((status == 0)) && echo "dependencies ok"
exit $status
