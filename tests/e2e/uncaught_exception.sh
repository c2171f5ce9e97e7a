#!/usr/bin/env bash
# An exception that nobody catches gives the terminal back byte for byte, says what it was,
# and ends the process by SIGABRT (status 134) as std::terminate would.
source "$(dirname "$0")/lib.sh"
probe=$1

e2e_start 80 25 "$probe"
wait_for "SONDE"
send_keys t
wait_for_exit 134
expect_screen "interner Fehler: die Sonde wirft"
expect_no_screen "SONDE"
echo "ok"
