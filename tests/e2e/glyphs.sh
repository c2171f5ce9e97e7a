# The trainer's large glyphs on a terminal's screen (screen_text), for the tests that drive
# mervolt in 40 columns: the end-to-end test and the driver test on gpio.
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
