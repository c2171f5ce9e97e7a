# Key sequences, and what the screen then shows, that the end-to-end tests (tmux on the host,
# also on the Firmata bench) and the driver tests (a guest's console) share. Each harness gives
# send_keys, wait_for, screen_text and fail; mervolt's also needs glyphs.sh.

# kordane_exchange A OP B: types one exchange at kordane's three prompts, each key once its
# prompt shows.
kordane_exchange() {
  wait_for "Geben Sie Zahl A ein von 0 bis 9"
  send_keys "$1"
  wait_for "Geben Sie + oder - ein"
  send_keys "$2"
  wait_for "Geben Sie Zahl B ein von 0 bis 9"
  send_keys "$3"
}

# kordane_answers A OP B RESULT: one exchange from kordane's first prompt up to the answer
# RESULT (with its sign), which row 13 shows as the circuit gave it.
kordane_answers() {
  local a=$1 op=$2 b=$3 result=$4 row
  kordane_exchange "$a" "$op" "$b"
  # The circuit's answer comes after the second's pause, then the computed one.
  wait_for "Die richtige Antwort ist:${result#+}"
  row=$(screen_text | sed -n 13p | cut -c35-40)
  [[ $row == "$a$op$b=$result" ]] || fail "row 13 reads '$row', expected '$a$op$b=$result'"
}

# tavrin from its menu: item 6, the adder test, 7 + 5, up to the line of the data sent.
tavrin_adds_7_and_5() {
  send_keys 6 Enter
  wait_for "PORT [A]UTOMATISCH     [E]INSTELLEN"
  send_keys a
  wait_for "Geben Sie Zahl A ein von 0 bis 9"
  send_keys 7
  wait_for "Geben Sie + oder - ein"
  send_keys +
  wait_for "Geben Sie Zahl B ein von 0 bis 9"
  send_keys 5
  wait_for "A:7 B:5 ZSAB:75 D:117 VZ:1  PORT:378"
}

# tavrin from its start: past the about box, item 6 with 7 + 5, its answer 12, and back in
# the menu on item 6.
tavrin_start_adds_7_and_5_to_12() {
  wait_for ">>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<"
  send_keys Space
  wait_for "0.ENDE"
  tavrin_adds_7_and_5
  send_keys x
  wait_for "7 + 5  =      12"
  send_keys x
  send_keys y
  wait_for "╚════════>6<════════╝"
}

# mervolt from its first exercise: A = 3 (Up three times), plus, B = 4 (typed), up to the line
# of the data sent.
mervolt_adds_3_and_4() {
  send_keys Up Up Up
  wait_for_glyph 5 "$three"
  send_keys Enter
  wait_for_glyph 11 "$minus"
  send_keys +
  wait_for_glyph 11 "$plus"
  send_keys Enter 4 Enter
  wait_for "Ａ：３    Ｂ：４    ＺＡＢ：４３    ＶＺ：１    ＰＯＲＴ：３７８"
}

# tavrin from its menu: item 7, the speed monitor, on the speed circuit, whose reading counts
# by itself: two readings seen, each shown per second and, times 60, per minute; then back in
# the menu on item 7.
tavrin_speed_counts() {
  local i screen second minute readings=()
  send_keys 7 Enter
  wait_for "Drehzahl in Min"
  for ((i = 0; i < 300 && ${#readings[@]} < 2; i++)); do
    screen=$(screen_text)
    second=$(sed -n 's/.*Drehzahl in Sec\.*\[ *\([0-9]*\)\].*/\1/p' <<<"$screen")
    minute=$(sed -n 's/.*Drehzahl in Min\.*\[ *\([0-9]*\)\].*/\1/p' <<<"$screen")
    if [[ -n $second && -n $minute ]] && ((second * 60 == minute)) &&
      [[ " ${readings[*]:-} " != *" $second "* ]]; then
      readings+=("$second")
    fi
    sleep 0.1
  done
  ((${#readings[@]} == 2)) || fail "the speed monitor showed no two readings: ${readings[*]:-}"
  send_keys x
  wait_for "╚════════>7<════════╝"
}
