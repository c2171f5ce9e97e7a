#!/usr/bin/env bash
# kordane in a real terminal on the simulated bench (or the port TAVRIN_PORT names, the adder
# behind it): 3+4 through the adder, the two key waits, the port monitor, and the end with
# status 0; then 2-7, a negative answer.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/steps.sh"
prog=$1

e2e_start 80 25 "$prog"
kordane_answers 3 + 4 +7
expect_screen "A:3   B:4  ZSAB:43  VZ:1  PORT:378"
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

# The sign of a difference below zero comes from pin 14, which the adder leaves high.
e2e_start 80 25 "$prog"
kordane_answers 2 - 7 -5
send_keys a
send_keys b
wait_for "Bezeichnung"
send_keys q
wait_for_exit 0
