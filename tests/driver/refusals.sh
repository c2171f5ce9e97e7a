#!/usr/bin/env bash
# Boots the guest and starts each program on ports the kernel drivers refuse: ppdev not
# loaded, lp holding the port, a missing device, /dev/null, a user not in group lp, a user on
# /dev/port, a base that is no parallel port, a device as raw's file, lockdown. Each must end
# with status 2, one line on standard error naming the device, and nothing drawn on its
# terminal. Also: a start without a terminal moves no pin, and --ports on the real driver.
source "$(dirname "$0")/lib.sh"
driver_prepare "$@"
boot_batch refusals 150
report
report_has -x "cases done" || fail "the guest did not run every case"
results=$(report | grep -E '^(ok|not ok) ')
(($(wc -l <<<"$results") == 42)) ||
  fail "expected 42 results (9 cases for 3 programs, a pin check, 4 listings of 2, 2 checks of 3)"
! grep -q '^not ok' <<<"$results" || fail "refusals failed: $(grep '^not ok' <<<"$results")"
# Anything on the console between a case's markers was drawn by the program.
drawn=$(console_drawn)
[[ -z $drawn ]] || fail "programs drew on their terminal: $drawn"
markers=$(grep -c '^@@ end' "$DRIVER_DIR/console.log")
((markers == 27)) || fail "console markers missing: $markers of 27"
echo "refusals ok"
