#!/usr/bin/env bash
# The trainer in a real terminal on the simulated bench (adder-bcd): one exercise, 3 + 4, the
# circuit's answer and the computed one, then Esc, the port monitor and exit status 0.
source "$(dirname "$0")/lib.sh"
prog=$1
export LC_ALL=C.UTF-8 # the substrings below count characters, not bytes

source "$(dirname "$0")/glyphs.sh"
source "$(dirname "$0")/steps.sh"

e2e_start 80 25 "$prog"
wait_for "ＭＥＲＶＯＬＴ  Ｖ１．０"
expect_screen "Ｄａｓ  Ｐｒｏｇｒａｍｍ  ｓｅｎｄｅｔ  ２  ４Ｂｉｔ  Ｚａｈｌｅｎ  ａｎ"
expect_screen "ｕｎｄ  Ｅｎｔｅｒ"
wait_for_glyph 5 "$zero"
expect_glyph 24 "$equals"

# A = 3 (Up three times), plus, B = 4 (typed).
mervolt_adds_3_and_4
expect_glyph 18 "$four"
expect_glyph 35 "$nothing"

# The circuit's answer: 7 and no sign (pin 17 low).
send_keys x
wait_for_glyph 35 "$seven"
expect_glyph 29 "$nothing"

# The computed answer over it: plus and 7; then the end prompt.
send_keys x
wait_for "Ｄａｓ  Ｐｒｏｇｒａｍｍ  ｂｅｅｎｄｅｎ  ［ＥＳＣ］"
expect_glyph 29 "$plus"
expect_glyph 35 "$seven"
expect_glyph 5 "$three"

# Esc: the port monitor with the exercise's byte 0x43 on the data pins; a key ends the program.
send_keys Escape
wait_for "Bezeichnung"
wait_for "Aus B 0    B0 1"
expect_screen "Aus B 2    B2 0"
expect_screen "Aus B 6    B6 1"
expect_screen "Ein AVZ    AZ 1"
send_keys z
wait_for_exit 0
expect_no_screen "Bezeichnung"
