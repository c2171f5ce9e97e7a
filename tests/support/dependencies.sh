#!/usr/bin/env bash
# The link graph as promised: CMake states each library's dependencies, and the sources keep
# to them (link_graph.py); the shipped programs carry no test support; the check, the
# simulated bench, the screens and their tests carry neither a real port backend (libgpiod)
# nor the terminal (ncurses).
# Usage: dependencies.sh BUILD SOURCE
# No pipefail: grep stops reading early, and nm would then fail on the broken pipe.
set -u
build=$1
source=$2
# Without the tools nothing is checked: a skip (77), never a pass.
for tool in nm ldd python3 cmake; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (Debian packages binutils, libc-bin, python3, cmake)"; exit 77; }
done

status=0
# The graph as CMake states it: its code model, from a configuration of its own in a scratch
# folder (the file API answers a query that stands before CMake runs).
model=$(mktemp -d)
trap 'rm -rf "$model"' EXIT
mkdir -p "$model/.cmake/api/v1/query"
: >"$model/.cmake/api/v1/query/codemodel-v2"
if cmake -S "$source" -B "$model" -DBUILD_TESTING=ON >"$model/configure.log" 2>&1; then
  python3 "$source/tests/support/link_graph.py" "$model" "$source" || status=1
else
  echo "FAIL cmake cannot configure the tree:"
  cat "$model/configure.log"
  status=1
fi
for program in workbench/tavrin trainer/mervolt consolecheck/kordane portlupe/portlupe; do
  if nm -C "$build/$program" | grep 'HeadlessBackend' >/dev/null; then
    echo "FAIL $(basename "$program") carries the headless test backend"
    status=1
  fi
done
for binary in circuitcheck_tests trainer_tests workbench_tests consolecheck_tests \
  portmonitor_tests simbench_tests recorder_tests port_tests; do
  libraries=$(ldd "$build/tests/$binary") || { echo "FAIL ldd cannot read $binary"; status=1; continue; }
  for library in libgpiod libncurses; do
    if [[ $libraries == *"$library"* ]]; then
      echo "FAIL $binary links $library"
      status=1
    fi
  done
  if nm -C "$build/tests/$binary" | grep 'TerminalBackend' >/dev/null; then
    echo "FAIL $binary carries the terminal backend"
    status=1
  fi
done
((status == 0)) && echo "dependencies ok"
exit $status
