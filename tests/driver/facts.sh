#!/usr/bin/env bash
# Boots the guest and prints what the kernel shows of the port (sysctl, ioports, sysfs, device
# nodes, lockdown) with parport_pc and ppdev, then with lp too; checks the facts the other
# driver tests build on.
source "$(dirname "$0")/lib.sh"
driver_prepare "$@"
boot_batch facts 120
report
# One section per driver set, split at the "=====" headings.
section() { report | awk -v n="$1" '/^=====/ { i++ } i == n'; }
expect() { # expect SECTION TEXT
  local text
  text=$(section "$1")
  grep -qF -- "$2" <<<"$text" || fail "section $1 lacks '$2'"
}
for s in 1 2; do
  expect "$s" "parport0: PC-style at 0x378"
  expect "$s" "/proc/sys/dev/parport/parport0/base-addr: 888"
  expect "$s" "0378-037a : parport0"
  expect "$s" "/dev/parport0"
done
expect 1 "ls: /dev/lp*: No such file or directory"
expect 2 "/dev/lp0"
expect 2 "devices/lp/timeslice"
echo "facts ok"
