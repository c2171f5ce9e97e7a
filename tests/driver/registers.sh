#!/usr/bin/env bash
# Boots the guest and runs guest_checks there: data, control and status registers, the idle
# block of the bus and the reverse direction, through the raw and the ppdev backend.
source "$(dirname "$0")/lib.sh"
driver_prepare "$@"
boot_batch registers 150
report
tap=$(report | grep -E '^(1\.\.[0-9]+|ok |not ok )')
planned=$(grep -oE '^1\.\.[0-9]+' <<<"$tap" | cut -d. -f3)
[[ -n $planned ]] || fail "guest_checks printed no plan"
ran=$(grep -cE '^(ok|not ok) ' <<<"$tap")
((ran == planned)) || fail "guest_checks ran $ran of $planned rows"
if grep -q '^not ok ' <<<"$tap"; then
  fail "rows failed: $(grep '^not ok ' <<<"$tap" | tr '\n' ';')"
fi
echo "registers: $ran rows ok"
