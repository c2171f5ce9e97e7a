#!/usr/bin/env bash
# A port that fails after the start ends the program at once: the terminal restored, one line
# naming the port and the error, status 2. The port is a stand-in that takes every read and
# refuses every write (REFUSER gives the program one), so kordane fails when it sends the
# first exchange.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/steps.sh"
prog=$1 refuser=$2

e2e_start 80 25 "$refuser" "$prog" --port raw:378:/proc/self/fd/3
kordane_exchange 3 + 4
wait_for_exit 2
expect_port_lost "kordane: /proc/self/fd/3: der Port an 0x378 antwortet nicht mehr (Schreiben: "
expect_no_screen "Geben Sie"
echo "ok"
