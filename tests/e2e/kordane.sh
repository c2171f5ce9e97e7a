#!/usr/bin/env bash
# kordane in a real terminal on the simulated bench: 3+4 through the simulated adder, the
# two key waits, the port monitor, and the end with status 0.
source "$(dirname "$0")/lib.sh"
prog=$1

e2e_start 80 25 "$prog"
kordane_exchange 3 + 4
# The circuit's answer comes after the second's pause, then the computed one.
wait_for "Die richtige Antwort ist:7"
expect_screen "A:3   B:4  ZSAB:43  VZ:1  PORT:378"
row=$(screen_text | sed -n 13p | cut -c35-40)
[[ $row == "3+4=+7" ]] || fail "row 13 reads '$row', expected '3+4=+7'"
read_so_far=$(bytes_read)
send_keys a
# holsim takes that key; the program then waits for one more before the monitor.
wait_settled "$read_so_far"
expect_no_screen "Bezeichnung"
expect_screen "3+4=+7"
send_keys b
wait_for "Bezeichnung"
expect_screen "Aus RVZ"
# Data 0x43 as the exchange left it: B0 and B1 high.
wait_for "B0 1"
expect_screen "B1 1"
expect_screen "B2 0"
send_keys q
wait_for_exit 0
expect_no_screen "Bezeichnung"
