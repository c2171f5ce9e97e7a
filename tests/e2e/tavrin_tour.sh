#!/usr/bin/env bash
# The workbench in a real terminal on the simulated bench: a tour of the menu through items
# 2, 5, 6, 8, 9 and 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/steps.sh"
prog=$1

e2e_start 80 25 "$prog"
wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
expect_screen "Mit belibiger Taste weiter..."
send_keys Space
wait_for "0.ENDE"
expect_screen "╚════════>0<════════╝"
expect_screen "<[ MyTavrin V1.0 ]>"

# Item 2: the connection screen; [A] keeps LPT1.
send_keys Down Down Enter
wait_for "[A] LPT1 PORT:378       [E]INSTELLEN"
expect_screen "LPT1:0x0040,0x0008  PORT:     378"
expect_screen "COM1: 0x0040,0x0000  PORT: 3f8"
send_keys a
send_keys x
send_keys y
wait_for "╚════════>2<════════╝"

# Item 5: the overview after start: all automatic, the start-up pins.
send_keys 5 Enter
wait_for "Alle Einstellungen sind auf AUTOMATSCH"
expect_screen "PIN1:10"
expect_screen "PORTNr.:378"
send_keys x
wait_for "╚════════>5<════════╝"

# Item 6: the adder test, 7 + 5 on the simulated workbench circuit.
tavrin_adds_7_and_5
expect_screen "7 + 5  ="
send_keys x
wait_for "7 + 5  =      12"
expect_screen "VORZ"
send_keys x
send_keys y
wait_for "╚════════>6<════════╝"

# Item 8: the about box again.
send_keys 8 Enter
wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
send_keys x
wait_for "╚════════>8<════════╝"

# Item 9: the port monitor, white on blue, every pin through the pin reader.
send_keys 9 Enter
wait_for "Bezeichnung"
wait_for "A1 "
expect_screen "Masseleitung"
send_keys x
wait_for "╚════════>9<════════╝"

# Item 0 ends the workbench with status 1.
send_keys 0 Enter
wait_for_exit 1
