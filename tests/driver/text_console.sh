#!/usr/bin/env bash
# The programs on the Linux text console, as on a lab PC: the guest boots with a standard VGA
# card and runs tavrin and mervolt on tty1 with TERM=linux (guest/text_console.sh); the keys
# go in through the monitor's sendkey and the screen comes back as screendump pictures, whose
# pixels are checked cell by cell: the workbench's blue desktop, the menu's red highlight bar,
# the port monitor's brown connector rows, mervolt's banner in the font's letters rather than
# its glyph for a character it lacks, and a screen left empty when mervolt has ended.
# ARGS: the host program console_cells, which reads the pictures.
source "$(dirname "$0")/lib.sh"
driver_prepare "$@"
cells=${DRIVER_ARGS[0]}
boot_vga text_console

# Carries out the guest's requests in the order given until the guest's scenario ends.
handled=0
SECONDS=0
while :; do
  ((SECONDS < 120)) || fail "the guest did not finish its scenario within 120 s"
  # Whole lines only: the guest may be writing the next one.
  mapfile -t lines < <(head -n "$(wc -l <"$DRIVER_DIR/report")" "$DRIVER_DIR/report" | tr -d '\r')
  for ((; handled < ${#lines[@]}; handled++)); do
    request=${lines[handled]}
    case $request in
      "picture "*)
        name=${request#picture }
        monitor "screendump $DRIVER_DIR/$name.ppm" >/dev/null
        [[ -s $DRIVER_DIR/$name.ppm ]] || fail "the monitor took no picture $name"
        ;;
      "keys "*)
        keys=()
        for key in ${request#keys }; do keys+=("sendkey $key"); done
        monitor "${keys[@]}" >/dev/null
        ;;
      BENCH-END*) break 2 ;;
    esac
  done
  sleep 0.1
done
report_has '^BENCH-END 0' || fail "the guest's scenario failed"
report_has -x "status tavrin 1" || fail "tavrin did not end with status 1 (item 0)"
report_has -x "status mervolt 0" || fail "mervolt did not end with status 0"
! report_has '^stderr ' || fail "standard error: $(report | grep '^stderr ')"
read -r cols rows < <(report | sed -n 's/^size //p')
[[ -n $rows ]] || fail "the guest did not report the console's size"

# screen NAME: the text of picture NAME, one row a line.
screen() { report | sed -n "s/^$1|//p"; }
# at NAME TEXT: column and row (from 0) of TEXT's first character in picture NAME.
at() {
  screen "$1" | awk -v text="$2" 'index($0, text) { print index($0, text) - 1, NR - 1; exit }' |
    grep . || fail "picture $1 lacks the text '$2': $(screen "$1")"
}
# cell NAME COL ROW: console_cells' line for that cell of picture NAME.
cell() {
  "$cells" "$DRIVER_DIR/$1.ppm" "$cols" "$rows" "$2,$3" | sed -n 2p | grep . ||
    fail "console_cells cannot read picture $1"
}
colours() { sed 's/; glyph .*//; s/^[0-9]*,[0-9]*: //' <<<"$1"; }
glyph() { sed 's/.*; glyph //' <<<"$1"; }
# Every check says what it saw; those that fail are listed together at the end.
problems=()
check() { # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else problems+=("$what"); fi
}
# has COLOURS NAME: COLOURS (console_cells' list) holds the PC colour NAME; only: nothing else.
has() { [[ $1 =~ (^|, )[0-9A-F]{6}\ $2\ [0-9]+ ]]; }
only() { [[ $1 =~ ^[0-9A-F]{6}\ $2\ [0-9]+$ ]]; }

first_row=$("$cells" "$DRIVER_DIR/menu.ppm" "$cols" "$rows")
echo "$cols x $rows console, ${first_row%%$'\n'*}"

# The desktop: ▒ in white on blue over the first rows of the menu screen.
desktop=$(colours "$(cell menu 1 1)")
check "the desktop (cell 1,1 of the menu) has blue: $desktop" has "$desktop" blue
# The highlight bar on item 0, where the menu starts: red behind the blanks after "0.ENDE".
read -r col row < <(at menu "0.ENDE")
bar=$(colours "$(cell menu $((col + 10)) "$row")")
check "the menu's highlight bar (cell $((col + 10)),$row) is red alone: $bar" only "$bar" red
# The port monitor's connector rows: brown behind the blank between pins 01 and 02.
read -r col row < <(at monitor "01  02")
connector=$(colours "$(cell monitor $((col + 2)) "$row")")
check "the connector row (cell $((col + 2)),$row of the port monitor) is brown alone: $connector" \
  only "$connector" brown

# mervolt's banner: its M is the font's M, not the glyph the font has for what it lacks.
unknown=$(glyph "$(cell glyphs 0 0)")
letter=$(glyph "$(cell glyphs 3 0)")
[[ $unknown != "$letter" ]] || fail "the console font draws M as the glyph for a missing one"
read -r col row < <(at mervolt "M E R V O L T")
banner=$(glyph "$(cell mervolt "$col" "$row")")
check "mervolt's banner M (cell $col,$row) is the font's M $letter, not the glyph $unknown for a \
missing character: it is $banner" [ "$banner" = "$letter" ]

# After mervolt's end the screen is empty, bar the cursor at home.
drawn=$("$cells" "$DRIVER_DIR/end.ppm" "$cols" "$rows" drawn | sed -n 's/^drawn //p')
empty() { [[ $drawn == "0:" || $drawn == "1: 0,0" ]]; }
check "after mervolt's end the screen is empty but for the cursor at 0,0: cells drawn $drawn" empty

if ((${#problems[@]})); then
  fail "$(printf '%s\n' "${#problems[@]} pixel checks failed:" "${problems[@]/#/  not so: }")"
fi
echo "text-console ok"
