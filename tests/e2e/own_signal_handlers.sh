#!/usr/bin/env bash
# The terminal backend puts back the handlers a program had before it took the terminal and
# leaves those the program set meanwhile: after it has given the terminal back, SIGUSR1 and
# SIGUSR2 reach the probe's own handlers instead of ending it.
source "$(dirname "$0")/lib.sh"
probe=$1

e2e_start 80 25 "$probe"
wait_for "SONDE"
send_keys s
wait_for "SONDE: wartet"
pid=$(program_pid)
kill -USR1 "$pid"
kill -USR2 "$pid"
wait_for_exit 0
expect_screen "SONDE: beide Signale bei den eigenen Handlern"
echo "ok"
