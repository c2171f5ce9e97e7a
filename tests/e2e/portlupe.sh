#!/usr/bin/env bash
# portlupe in a real terminal on the simulated bench: the live monitor, a key ends it.
source "$(dirname "$0")/lib.sh"
prog=$1

e2e_start 80 25 "$prog"
wait_for "Bezeichnung"
expect_screen "Info:(LPT1) Anfangsadresse port=peek(0x0040,0x0008);out-/inport(port+BPort,ZZ);"
expect_screen "01  02  03  04  05  06  07  08  09  10  11  12  13"
# The simulated adder at power-on: data 0, so 0+0 (minus) = 0, pin 14 pulled low.
wait_for "B0 0"
expect_screen "Ein B 0"
expect_screen "B3 0"
expect_screen "AZ 0"
expect_no_screen "Aus RVZ"
# The clock: hours, minutes and seconds at column 36 of row 24.
clock=$(screen_text | sed -n 24p | cut -c36-43)
[[ $clock =~ ^[\ 12][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] || fail "no clock on row 24: '$clock'"
send_keys x
wait_for_exit 0
expect_no_screen "Bezeichnung"
