#!/usr/bin/env bash
# The trainer in a real terminal on the simulated bench (adder-bcd): one exercise, 3 + 4, the
# circuit's answer and the computed one, then Esc, the port monitor and exit status 0.
source "$(dirname "$0")/lib.sh"
prog=$1
export LC_ALL=C.UTF-8 # the substrings below count characters, not bytes

# In 40 columns every cell takes two terminal columns: LENGTH cells of ROW from CELL on.
cells() {
  local line
  line=$(screen_text | sed -n "$1p")
  echo "${line:$((2 * $2 - 2)):$((2 * $3))}"
}
# The large glyph with its left cell at CELL, rows 10-15: '#' a block, '.' a blank cell.
glyph() {
  local row out="" s
  for row in 10 11 12 13 14 15; do
    s=$(cells "$row" "$1" 3)
    s=${s//██/#}
    s=${s//  /.}
    out+="$s|"
  done
  echo "$out"
}
expect_glyph() {
  local got
  got=$(glyph "$1")
  [[ $got == "$2" ]] || fail "glyph at cell $1 is $got, expected $2"
}
wait_for_glyph() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ $(glyph "$1") == "$2" ]] && return 0
    sleep 0.1
  done
  expect_glyph "$1" "$2"
}

zero="###|#.#|#.#|#.#|#.#|###|"
three="###|..#|.##|..#|..#|###|"
four="#.#|#.#|###|..#|..#|..#|"
seven="###|#.#|..#|..#|..#|..#|"
equals="...|###|...|###|...|...|"
minus="...|...|###|...|...|...|"
plus="...|.#.|###|.#.|...|...|"
nothing="...|...|...|...|...|...|"

e2e_start 80 25 "$prog"
wait_for "ＭＥＲＶＯＬＴ  Ｖ１．０"
expect_screen "Ｄａｓ  Ｐｒｏｇｒａｍｍ  ｓｅｎｄｅｔ  ２  ４Ｂｉｔ  Ｚａｈｌｅｎ  ａｎ"
expect_screen "ｕｎｄ  Ｅｎｔｅｒ"
wait_for_glyph 5 "$zero"
expect_glyph 24 "$equals"

# A = 3 (Up three times), plus, B = 4 (typed).
send_keys Up Up Up
wait_for_glyph 5 "$three"
send_keys Enter
wait_for_glyph 11 "$minus"
send_keys +
wait_for_glyph 11 "$plus"
send_keys Enter 4 Enter
wait_for "Ａ：３    Ｂ：４    ＺＡＢ：４３    ＶＺ：１    ＰＯＲＴ：３７８"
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
